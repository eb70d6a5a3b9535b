/*
 * Builds index definitions from Paradox headers. The primary key comes from the table header
 * alone; a secondary index comes from its own file, whose header gives the options and whose field
 * numbers are looked up in the caller's list of table field names. A table's index files are first
 * picked out of its family by extension. A wrong file type or a field number the table does not
 * have ends in the view's Fail methods, not in a partial definition.
 */
#include "platform/paradox/IndexFiles.h"

#include "platform/Text.h"
#include "platform/system/Utf8Path.h"

#include <algorithm>
#include <cctype>

namespace tabscribe::paradox {

namespace {

constexpr uint8_t kDescendingFlag = 0x10;
constexpr uint8_t kUniqueFlag = 0x20;
constexpr uint8_t kCaseInsensitiveFlag = 0x01;
constexpr uint16_t kDescendingField = 0x8000;

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// ".X0A" or ".XG1", already upper-cased.
bool IsIndexExtension(const std::string& ext)
{
    if (ext.size() == 4 && ext.compare(0, 2, ".X") == 0 && IsHexDigit(ext[2]) && IsHexDigit(ext[3]))
        return true;
    // G is not a hex digit, so no extension fits both forms.
    return ext.size() == 4 && ext.compare(0, 3, ".XG") == 0 && IsHexDigit(ext[3]);
}

size_t IndexFieldCount(const bytes::TByteView& file, const TParadoxHeader& index, const TParadoxHeader& table)
{
    // The fields that follow the index's own: with 2 key fields in the table they number 3, so an
    // index header of 4 fields leaves 1 indexed field.
    const size_t trailing = table.KeyFieldCount > 0 ? table.KeyFieldCount + size_t{1} : 3;
    if (index.Fields.size() <= trailing)
        file.Fail("the index has " + std::to_string(index.Fields.size()) + " fields, too few for its table");
    return index.Fields.size() - trailing;
}

std::string JoinFieldNames(const bytes::TByteView& file, const TParadoxHeader& index, size_t count,
                           const std::vector<std::string>& fieldNames, TIndexOptions& options)
{
    std::string joined;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t number = file.U16(index.NamesEnd + 2 * i);
        // 0x8003 is field 3, descending. Numbers are 1-based, so 0 is refused along with those
        // past the table's last field before field - 1 is used as a subscript.
        const size_t field = number & ~kDescendingField;
        if (field == 0 || field > fieldNames.size())
            file.FailAt(index.NamesEnd + 2 * i,
                        "the index names field number " + std::to_string(field) + ", which the table does not have");
        // The option covers the whole index, so one descending field among several sets it.
        if (number & kDescendingField)
            options |= ixDescending;
        joined += (i ? ";" : "") + fieldNames[field - 1];
    }
    return joined;
}

TIndexOptions HeaderOptions(const TParadoxHeader& index)
{
    TIndexOptions options = 0;
    if (index.IndexFlags & kDescendingFlag)
        options |= ixDescending;
    if (index.IndexFlags & kUniqueFlag)
        options |= ixUnique;
    if (index.IndexCaseFlag & kCaseInsensitiveFlag)
        options |= ixCaseInsensitive;
    if (index.FileType == pxfSingleIndex || index.FileType == pxfCompositeIndex)
        options |= ixNonMaintained;
    return options;
}

std::string StoredIndexName(const bytes::TByteView& file, const TParadoxHeader& index)
{
    // The numbers cover the trailing fields too, so with 4 fields in the index header the strings
    // start 8 bytes past NamesEnd.
    size_t offset = index.NamesEnd + 2 * index.Fields.size();
    offset += file.CString(offset, index.HeaderSize).size() + 1; // sort order
    return std::string(file.CString(offset, index.HeaderSize));
}

} // namespace

std::vector<TIndexDef> PrimaryIndexDefs(const TParadoxHeader& table, const std::vector<std::string>& fieldNames)
{
    if (table.KeyFieldCount == 0)
        return {};
    TIndexDef primary;
    for (size_t i = 0; i < table.KeyFieldCount; ++i)
        primary.Fields += (i ? ";" : "") + fieldNames[i];
    primary.Options = ixPrimary | ixUnique;
    return {primary};
}

TIndexDef ReadSecondaryIndex(const bytes::TByteView& file, const TParadoxHeader& table,
                             const std::vector<std::string>& fieldNames, const bytes::TCodePageDecoder& codePage)
{
    const TParadoxHeader index = ReadParadoxHeader(file);
    if (!IsSecondaryIndexFileType(index.FileType))
        file.Fail("not a secondary index file (file type " + std::to_string(index.FileType) + ")");
    TIndexDef def;
    // Has to come before JoinFieldNames, which may add ixDescending; assigned afterwards, the
    // header's options would overwrite it.
    def.Options = HeaderOptions(index);
    const size_t count = IndexFieldCount(file, index, table);
    def.Fields = JoinFieldNames(file, index, count, fieldNames, def.Options);
    const bool composite = index.FileType == pxfCompositeIndex || index.FileType == pxfCompositeIndexLive;
    // The caller's field names are used as they come; only the stored name goes through the code
    // page here.
    def.Name = composite ? codePage.Decode(StoredIndexName(file, index)) : def.Fields;
    if (def.Name.empty())
        def.Name = def.Fields;
    return def;
}

std::vector<std::filesystem::path> SecondaryIndexFiles(const std::vector<std::filesystem::path>& family)
{
    std::vector<std::filesystem::path> found;
    for (const std::filesystem::path& path : family)
        if (IsIndexExtension(UpperCaseAtoZ(Utf8OfPath(path.extension()))))
            found.push_back(path);
    // Once upper-cased, plain string order gives .X02, .X0A, .XG0, because G sorts after the hex
    // digits.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return UpperCaseAtoZ(Utf8OfPath(a.extension())) < UpperCaseAtoZ(Utf8OfPath(b.extension()));
    });
    return found;
}

} // namespace tabscribe::paradox
