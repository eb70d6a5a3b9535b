/*
 * Reads the tag table of an .MDX file and turns each tag into a TIndexDef. ReadMdxTags takes the
 * entry length and tag count from the file header, and ReadTag follows an entry's page number to
 * the tag's own header for its flags and key expression. MakeIndexDef then decides between field
 * and expression index.
 */
#include "platform/dbase/MdxIndex.h"

#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/IndexKey.h"
#include "platform/dbase/NameSlot.h"

namespace tabscribe::dbase {

namespace {

constexpr uint64_t FirstTagEntry = 544;
constexpr uint64_t PageSize = 512;
constexpr size_t TagEntryMinimum = 21;     // page (4), name (11), ..., key type at 20
constexpr size_t TagHeaderSize = 24 + 220; // flags and the key expression

TIndexDef ReadTag(const bytes::TByteView& mdx, std::string_view entry, const bytes::TCodePageDecoder& decoder,
                  const std::vector<TColumn>& columns)
{
    const std::string name = decoder.Decode(NameInSlot(entry.substr(4, 11)));
    const uint64_t page = bytes::LittleEndian32(entry, 0);
    // Pages count from the start of the file, so page 4 is at offset 2048. The 64-bit product
    // cannot wrap for a 32-bit page number.
    const std::string_view header = mdx.Slice(page * PageSize, TagHeaderSize, "the header of tag " + name);
    const uint8_t format = bytes::Byte(header, 8);
    TIndexOptions options = 0;
    // Either of two header bytes can mark the tag as unique.
    if ((format & 0x40) != 0 || bytes::Byte(header, 23) != 0)
        options |= ixUnique;
    if ((format & 0x08) != 0)
        options |= ixDescending;
    const std::string expression = decoder.Decode(NameInSlot(std::string_view(header).substr(24, 220)));
    return MakeIndexDef(name, expression, options, columns);
}

} // namespace

std::vector<TIndexDef> ReadMdxTags(const bytes::TByteView& mdx, const bytes::TCodePageDecoder& decoder,
                                   const std::vector<TColumn>& columns)
{
    const std::string_view header = mdx.Slice(0, 32, "the index header");
    const size_t entryLength = bytes::Byte(header, 26);
    const uint32_t tagCount = bytes::LittleEndian16(header, 28);
    // ReadTag cuts fixed positions out of an entry, so a shorter one is refused. With no tags the
    // length does not matter.
    if (tagCount > 0 && entryLength < TagEntryMinimum)
        ThrowDamaged(mdx.FileName(), "the index gives a tag entry length of " + std::to_string(entryLength));
    // Entries lie end to end: with a length of 32, tag 2 starts at 544 + 64 = 608.
    const std::string_view entries = mdx.Slice(FirstTagEntry, static_cast<size_t>(tagCount) * entryLength,
                                               "the table of " + std::to_string(tagCount) + " index tags");
    std::vector<TIndexDef> indexes;
    for (uint32_t i = 0; i < tagCount; ++i)
        indexes.push_back(
            ReadTag(mdx, std::string_view(entries).substr(i * entryLength, entryLength), decoder, columns));
    return indexes;
}

} // namespace tabscribe::dbase
