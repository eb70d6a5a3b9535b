// Every folder of tests/cases is one export kept as data: the source SQL,
// the choices as a definition file, the dialect and the expected script.

#include "support/ExportFixture.h"

#include "export/DefinitionFile.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "tests" / "cases"))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, WritesTheExpectedScriptByteForByte)
{
    const auto folder = SourceDir() / "tests" / "cases" / GetParam();
    ExportFixture fixture(ReadFile(folder / "source.sql"), ReadFile(folder / "dialect.SDF"));
    fixture.Choices.TargetDescription = "Example server";
    LoadDefinitions((folder / "choices.tsd").string(), fixture.Choices, TDefinitionLists{});
    const std::string expected = ReadFile(folder / "expected.sql");
    EXPECT_EQ(fixture.Run(), expected);
    // Read in place or ahead, literals made on either thread: the same bytes.
    for (const TReadAheadMode way : kReadWays) {
        fixture.Choices.ReadAhead = way;
        EXPECT_EQ(fixture.Run(), expected) << "read " << ReadWayName(way);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCase, ::testing::ValuesIn(CaseNames()));

} // namespace
} // namespace tabscribe::test
