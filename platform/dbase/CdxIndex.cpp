/*
 * Lists the tags of a compound index file as index definitions. ReadCdxTags reads the header at
 * offset 0, DirectoryKeys goes down to the leftmost leaf of its tree and then along the right
 * siblings, and ReadTag turns each key found into a definition by following its record number to
 * the tag's own header. Only the directory tree is walked; the trees of the tags themselves are
 * not read.
 */
#include "platform/dbase/CdxIndex.h"

#include "platform/bytes/Endian.h"
#include "platform/dbase/CdxNode.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/IndexKey.h"
#include "platform/dbase/NameSlot.h"

#include <set>

namespace tabscribe::dbase {

namespace {

constexpr size_t MaxTreeDepth = 64;
constexpr size_t ExpressionPool = 512;

struct TCdxHeader {
    uint64_t Root = 0;
    size_t KeyLength = 0;
    uint8_t Options = 0;
    bool Descending = false;
};

TCdxHeader ReadCdxHeader(const bytes::TByteView& cdx, uint64_t offset, const std::string& what)
{
    const std::string_view bytes = cdx.Slice(offset, CdxNodeSize, what);
    TCdxHeader header{bytes::LittleEndian32(bytes, 0), bytes::LittleEndian16(bytes, 12), bytes::Byte(bytes, 14),
                      bytes::LittleEndian16(bytes, 502) != 0};
    // The node methods use this length to find child offsets and to rebuild keys, so it is checked
    // before any node is read.
    if (header.KeyLength == 0 || header.KeyLength > 240)
        ThrowDamaged(cdx.FileName(),
                     what + " at offset " + std::to_string(offset) + " gives the key length "
                         + std::to_string(header.KeyLength));
    return header;
}

TCdxNode LeftmostLeaf(const bytes::TByteView& cdx, const TCdxHeader& header)
{
    TCdxNode node = ReadCdxNode(cdx, header.Root);
    // Child offsets come from the file and may lead back up the tree; the depth limit ends such a
    // descent.
    for (size_t depth = 0; !node.IsLeaf(); ++depth) {
        if (depth == MaxTreeDepth)
            ThrowDamaged(cdx.FileName(), "the tag directory is deeper than any real index");
        node = ReadCdxNode(cdx, node.FirstChild(header.KeyLength));
    }
    return node;
}

// Every key of the directory, leaf by leaf from the left.
std::vector<TCdxKey> DirectoryKeys(const bytes::TByteView& cdx, const TCdxHeader& header)
{
    std::vector<TCdxKey> keys;
    std::set<uint64_t> visited;
    TCdxNode node = LeftmostLeaf(cdx, header);
    for (;;) {
        // Each leaf may be visited once. A sibling link back to an earlier leaf would otherwise
        // repeat its keys without end.
        if (!visited.insert(node.Offset).second)
            ThrowDamaged(cdx.FileName(), "the leaves of the tag directory form a loop");
        for (TCdxKey& key : node.LeafKeys(header.KeyLength, cdx.FileName()))
            keys.push_back(std::move(key));
        const int64_t right = node.RightSibling();
        if (right < 0)
            return keys;
        node = ReadCdxNode(cdx, static_cast<uint64_t>(right));
    }
}

TIndexDef ReadTag(const bytes::TByteView& cdx, const TCdxKey& key, const bytes::TCodePageDecoder& decoder,
                  const std::vector<TColumn>& columns)
{
    const std::string name = decoder.Decode(NameInSlot(key.Key));
    const TCdxHeader header = ReadCdxHeader(cdx, key.Record, "the header of tag " + name);
    // The key expression is looked for right behind the tag's own 512-byte header.
    const std::string_view pool = cdx.SliceUpTo(key.Record + CdxNodeSize, ExpressionPool);
    TIndexOptions options = 0;
    if (header.Options & 0x01)
        options |= ixUnique;
    if (header.Descending)
        options |= ixDescending;
    return MakeIndexDef(name, decoder.Decode(NameInSlot(pool)), options, columns);
}

} // namespace

std::vector<TIndexDef> ReadCdxTags(const bytes::TByteView& cdx, const bytes::TCodePageDecoder& decoder,
                                   const std::vector<TColumn>& columns)
{
    const TCdxHeader directory = ReadCdxHeader(cdx, 0, "the index header");
    // Both bits have to be set: 0x60 and 0xE0 pass, 0x20 alone does not.
    if ((directory.Options & 0x60) != 0x60)
        ThrowDamaged(cdx.FileName(), "the file is no compound index");
    std::vector<TIndexDef> indexes;
    for (const TCdxKey& key : DirectoryKeys(cdx, directory))
        indexes.push_back(ReadTag(cdx, key, decoder, columns));
    return indexes;
}

} // namespace tabscribe::dbase
