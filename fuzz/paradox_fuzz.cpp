// libFuzzer target for the Paradox table reader. One input holds up to three
// files separated by the marker "#PX#": the .DB bytes, then optionally the
// .MB bytes and the bytes of one secondary index file. Every failure must be
// an EDatabaseError; anything else (a crash, a sanitizer report, another
// exception) is a finding.

#include "platform/Errors.h"
#include "platform/paradox/ParadoxTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kMarker = "#PX#";
constexpr int kMaxRecords = 100000;

std::vector<std::string_view> SplitParts(std::string_view input)
{
    std::vector<std::string_view> parts;
    while (parts.size() < 2) {
        const size_t at = input.find(kMarker);
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kMarker.size());
    }
    parts.push_back(input);
    return parts;
}

void ReadWholeTable(tabscribe::TTableCursor& cursor)
{
    const size_t fields = cursor.FieldDefs().size();
    cursor.IndexDefs();
    cursor.RecordCount();
    int records = 0;
    for (cursor.First(); !cursor.Eof() && records < kMaxRecords; cursor.Next(), ++records)
        for (size_t i = 0; i < fields; ++i)
            cursor.Value(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string_view> parts = SplitParts({reinterpret_cast<const char*>(data), size});
    tabscribe::paradox::TParadoxBuffers buffers;
    buffers.DbName = "fuzz.db";
    buffers.Db = parts[0];
    buffers.MbName = "fuzz.mb";
    if (parts.size() > 1)
        buffers.Mb = parts[1];
    if (parts.size() > 2)
        buffers.IndexFiles.emplace_back("fuzz.x02", parts[2]);
    try {
        ReadWholeTable(*tabscribe::paradox::OpenParadoxBuffers(buffers));
    } catch (const tabscribe::EDatabaseError&) {
    }
    return 0;
}
