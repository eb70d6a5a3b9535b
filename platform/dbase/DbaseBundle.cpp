#include "platform/dbase/DbaseBundle.h"

#include "platform/dbase/Bytes.h"

#include <algorithm>

namespace tabscribe::dbase {

namespace {

constexpr size_t BundleHead = 9;

std::string_view Take(std::string_view& rest, uint32_t length)
{
    const std::string_view part = rest.substr(0, std::min<size_t>(length, rest.size()));
    rest.remove_prefix(part.size());
    return part;
}

void AppendLength(std::string& out, size_t length)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(length >> (8 * i) & 0xFF);
}

} // namespace

TDbaseSources SourcesFromBundle(std::string_view bundle)
{
    TDbaseSources sources;
    if (bundle.size() < BundleHead) {
        sources.Data = MakeMemorySource("bundle.dbf", std::string(bundle));
        return sources;
    }
    const uint8_t parts = Byte(bundle, 0);
    const uint32_t tableLength = LittleEndian32(bundle, 1);
    const uint32_t memoLength = LittleEndian32(bundle, 5);
    std::string_view rest = bundle.substr(BundleHead);
    sources.Data = MakeMemorySource("bundle.dbf", std::string(Take(rest, tableLength)));
    const std::string_view memo = Take(rest, memoLength);
    if (parts & 0x01)
        sources.Memo = MakeMemorySource("bundle.memo", std::string(memo));
    else
        sources.MissingMemoFile = "bundle.memo";
    if (parts & 0x02)
        sources.Index = MakeMemorySource("bundle.index", std::string(rest));
    return sources;
}

std::string MakeBundle(std::string_view table, const std::string* memo, const std::string* index)
{
    std::string out(1, static_cast<char>((memo ? 0x01 : 0) | (index ? 0x02 : 0)));
    AppendLength(out, table.size());
    AppendLength(out, memo ? memo->size() : 0);
    out += table;
    if (memo)
        out += *memo;
    if (index)
        out += *index;
    return out;
}

void ReadEverything(TTableCursor& cursor)
{
    const size_t fieldCount = cursor.FieldDefs().size();
    cursor.IndexDefs();
    cursor.RecordCount();
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        for (size_t i = 0; i < fieldCount; ++i)
            cursor.Value(i);
}

} // namespace tabscribe::dbase
