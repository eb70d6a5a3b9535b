// Inputs the fuzz target (fuzz/paradox_fuzz.cpp) generated from a table we
// wrote with pxlib, kept because they reach the deeper checks: each must
// give its own clear error (or read). Crash inputs found later join them.
// An input holds the .DB bytes, then optionally "#PX#" and the .MB bytes,
// and "#PX#" and the bytes of one index file.

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/Errors.h"
#include "platform/paradox/ParadoxTable.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> SplitParts(std::string_view input)
{
    std::vector<std::string_view> parts;
    while (parts.size() < 2) {
        const size_t at = input.find("#PX#");
        if (at == std::string_view::npos)
            break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + 4);
    }
    parts.push_back(input);
    return parts;
}

// "read" when the whole table was read, else the EDatabaseError's message.
std::string ReadFuzzInput(const std::string& input)
{
    const std::vector<std::string_view> parts = SplitParts(input);
    paradox::TParadoxBuffers buffers;
    buffers.DbName = "fuzz.db";
    buffers.Db = parts[0];
    buffers.MbName = "fuzz.mb";
    if (parts.size() > 1)
        buffers.Mb = parts[1];
    if (parts.size() > 2)
        buffers.IndexFiles.emplace_back("fuzz.x02", parts[2]);
    try {
        ReadAllRecords(*paradox::OpenParadoxBuffers(buffers));
        return "read";
    } catch (const EDatabaseError& error) {
        return error.what();
    }
}

TEST(ParadoxFuzzFindings, EachKeptInputGivesItsError)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fuzz-chain-loop.bin", "loops at block 1"},
        {"fuzz-blob-without-pointer.bin", "has no place in the .MB file"},
        {"fuzz-blob-file-missing.bin", "fuzz.mb\" that holds this table's memos and blobs is missing"},
        {"fuzz-block-past-end.bin", "block 63 lies past the end"},
        {"fuzz-block-overfull.bin", "claims more records"},
        {"fuzz-bcd-nibble.bin", "invalid BCD digit 14"},
        {"fuzz-date-max-day.bin", "day 2147483647"},
        {"fuzz-unknown-code-page.bin", "\"fuzz.db\": Unknown code page \"CP59395\""},
        {"fuzz-readable.bin", "read"},
    };
    for (const auto& [file, expected] : cases) {
        std::string outcome;
        EXPECT_NO_THROW(outcome = ReadFuzzInput(ReadFile(fs::path(TABSCRIBE_PARADOX_FIXTURES) / file))) << file;
        EXPECT_TRUE(Contains(outcome, expected)) << file;
        if (expected != "read") {
            EXPECT_TRUE(Contains(outcome, "fuzz.db")) << file;
        }
    }
}

} // namespace
} // namespace tabscribe::test
