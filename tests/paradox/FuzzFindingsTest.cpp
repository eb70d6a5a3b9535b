// Inputs the fuzz target (fuzz/paradox_fuzz.cpp) generated from a table we
// wrote with pxlib, kept because they reach the deeper checks: each must
// give its own clear error (or read). Crash inputs found later join them.
// An input is a bundle of the .DB, the .MB and one index file
// (platform/bytes/FileBundle.h).

#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/Errors.h"
#include "platform/paradox/ParadoxTable.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

namespace fs = std::filesystem;

// "read" when the whole table was read, else the EDatabaseError's message.
std::string ReadFuzzInput(const std::string& input)
{
    try {
        ReadEverything(*paradox::OpenParadoxBuffers(paradox::BuffersFromBundle(input)));
        return "read";
    } catch (const EDatabaseError& error) {
        return error.what();
    }
}

TEST(ParadoxFuzzFindings, EachKeptInputGivesItsError)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fuzz-chain-loop.bundle", "loops at block 1"},
        {"fuzz-blob-without-pointer.bundle", "has no place in the .MB file"},
        {"fuzz-blob-file-missing.bundle", "fuzz.mb\" that holds this table's memos and blobs is missing"},
        {"fuzz-block-past-end.bundle", "block 63 lies past the end"},
        {"fuzz-block-overfull.bundle", "claims more records"},
        {"fuzz-bcd-nibble.bundle", "invalid BCD digit 14"},
        {"fuzz-date-max-day.bundle", "day 2147483647"},
        {"fuzz-unknown-code-page.bundle", "\"fuzz.db\": the code page \"CP59395\" is not known"},
        {"fuzz-readable.bundle", "read"},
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
