#include "platform/dbase/MdxIndex.h"

#include "platform/dbase/Bytes.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/IndexKey.h"

namespace tabscribe::dbase {

namespace {

constexpr uint64_t FirstTagEntry = 544;
constexpr uint64_t PageSize = 512;
constexpr size_t TagEntryMinimum = 21;   // page (4), name (11), ..., key type at 20
constexpr size_t TagHeaderSize = 24 + 220; // flags and the key expression

TIndexDef ReadTag(const TByteSource& mdx, std::string_view entry, const TTextDecoder& decoder,
                  const std::vector<TColumn>& columns)
{
    const std::string name = decoder.Decode(NameInSlot(entry.substr(4, 11)));
    const uint64_t page = LittleEndian32(entry, 0);
    const std::string header = mdx.Read(page * PageSize, TagHeaderSize, "the header of tag " + name);
    const uint8_t format = Byte(header, 8);
    TIndexOptions options = 0;
    if ((format & 0x40) != 0 || Byte(header, 23) != 0)
        options |= ixUnique;
    if ((format & 0x08) != 0)
        options |= ixDescending;
    const std::string expression = decoder.Decode(NameInSlot(std::string_view(header).substr(24, 220)));
    return MakeIndexDef(name, expression, options, columns);
}

} // namespace

std::vector<TIndexDef> ReadMdxTags(const TByteSource& mdx, const TTextDecoder& decoder,
                                   const std::vector<TColumn>& columns)
{
    const std::string header = mdx.Read(0, 32, "the index header");
    const size_t entryLength = Byte(header, 26);
    const uint32_t tagCount = LittleEndian16(header, 28);
    if (tagCount > 0 && entryLength < TagEntryMinimum)
        ThrowDamaged(mdx.Name(), "the index gives a tag entry length of " + std::to_string(entryLength));
    const std::string entries = mdx.Read(FirstTagEntry, static_cast<size_t>(tagCount) * entryLength,
                                         "the table of " + std::to_string(tagCount) + " index tags");
    std::vector<TIndexDef> indexes;
    for (uint32_t i = 0; i < tagCount; ++i)
        indexes.push_back(ReadTag(mdx, std::string_view(entries).substr(i * entryLength, entryLength), decoder, columns));
    return indexes;
}

} // namespace tabscribe::dbase
