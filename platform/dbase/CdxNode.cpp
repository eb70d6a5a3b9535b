/*
 * Unpacks the nodes of a compact index tree. ReadCdxNode copies one node together with its offset,
 * and the methods interpret that copy: FirstChild leads down from an interior node, LeafKeys and
 * RightSibling serve the walk along the leaves. In a leaf the entries grow upwards from byte 24
 * while the key bytes fill the node from its end downwards, so the keys can only be rebuilt in
 * order, from the first one on.
 */
#include "platform/dbase/CdxNode.h"

#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"

namespace tabscribe::dbase {

namespace {

constexpr size_t LeafEntriesStart = 24;
constexpr size_t InteriorEntriesStart = 12;

struct TLeafLayout {
    size_t Count;
    uint32_t RecordMask;
    uint32_t DuplicateMask;
    uint32_t TrailMask;
    unsigned RecordBits;
    unsigned DuplicateBits;
    size_t EntrySize;
};

TLeafLayout LeafLayoutOf(std::string_view node, uint64_t offset, const std::string& file)
{
    TLeafLayout layout{bytes::LittleEndian16(node, 2), bytes::LittleEndian32(node, 14), bytes::Byte(node, 18),
                       bytes::Byte(node, 19),          bytes::Byte(node, 20),           bytes::Byte(node, 21),
                       bytes::Byte(node, 23)};
    const unsigned trailBits = bytes::Byte(node, 22);
    // An entry is collected in a uint64_t, hence the limit of 8 bytes. The last condition keeps
    // the entries inside the node: at 6 bytes each, 81 of them end at byte 510 and pass, 82 do
    // not.
    if (layout.EntrySize == 0 || layout.EntrySize > 8
        || layout.RecordBits + layout.DuplicateBits + trailBits > layout.EntrySize * 8
        || LeafEntriesStart + layout.Count * layout.EntrySize > CdxNodeSize)
        ThrowDamaged(file, "the index node at offset " + std::to_string(offset) + " has an impossible key layout");
    return layout;
}

uint64_t EntryBits(std::string_view node, size_t at, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(bytes::Byte(node, at + i)) << (8 * i);
    return value;
}

} // namespace

bool TCdxNode::IsLeaf() const
{
    return (bytes::LittleEndian16(Bytes, 0) & 0x02) != 0;
}

int64_t TCdxNode::RightSibling() const
{
    const uint32_t right = bytes::LittleEndian32(Bytes, 8);
    return right == 0xFFFFFFFFu ? -1 : static_cast<int64_t>(right);
}

uint64_t TCdxNode::FirstChild(size_t keyLength) const
{
    // A key too long for the node gives 0; the lengths that ReadCdxHeader lets through do not
    // reach that. With a 10-byte key the child's offset stands at byte 26, most significant byte
    // first.
    if (InteriorEntriesStart + keyLength + 8 > CdxNodeSize)
        return 0;
    return bytes::BigEndian32(Bytes, InteriorEntriesStart + keyLength + 4);
}

std::vector<TCdxKey> TCdxNode::LeafKeys(size_t keyLength, const std::string& file) const
{
    const TLeafLayout layout = LeafLayoutOf(Bytes, Offset, file);
    const size_t entriesEnd = LeafEntriesStart + layout.Count * layout.EntrySize;
    std::vector<TCdxKey> keys;
    std::string previous;
    size_t keyBytesEnd = CdxNodeSize;
    for (size_t i = 0; i < layout.Count; ++i) {
        const uint64_t bits = EntryBits(Bytes, LeafEntriesStart + i * layout.EntrySize, layout.EntrySize);
        const size_t duplicates = (bits >> layout.RecordBits) & layout.DuplicateMask;
        const size_t trail = (bits >> (layout.RecordBits + layout.DuplicateBits)) & layout.TrailMask;
        // Checked before the subtraction below, which is unsigned and would wrap. The first key
        // can share nothing, as `previous` is still empty, and keyBytesEnd never drops below the
        // end of the entries.
        if (duplicates + trail > keyLength || duplicates > previous.size()
            || keyLength - duplicates - trail > keyBytesEnd - entriesEnd)
            ThrowDamaged(file,
                         "key " + std::to_string(i + 1) + " of the index node at offset " + std::to_string(Offset)
                             + " does not fit the node");
        const size_t fresh = keyLength - duplicates - trail;
        keyBytesEnd -= fresh;
        TCdxKey key;
        // With a key length of 10, "NAMES" after "NAME" has 4 duplicates and 5 trailing blanks, so
        // `fresh` is 1 and only the S is taken from the node.
        key.Key = previous.substr(0, duplicates) + Bytes.substr(keyBytesEnd, fresh) + std::string(trail, ' ');
        key.Record = static_cast<uint32_t>(bits & layout.RecordMask);
        previous = key.Key;
        keys.push_back(std::move(key));
    }
    return keys;
}

TCdxNode ReadCdxNode(const bytes::TByteView& cdx, uint64_t offset)
{
    return TCdxNode{offset, std::string(cdx.Slice(offset, CdxNodeSize, "the index node"))};
}

} // namespace tabscribe::dbase
