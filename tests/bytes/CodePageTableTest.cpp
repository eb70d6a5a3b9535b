// Every code page the program can name decodes each byte, and each pair of
// bytes of the multi-byte ones, as fixtures/code_page_tables.txt says: the
// table the Linux build writes (tests/bytes/CodePageTableDump.cpp) through
// glibc's iconv, so a build on another platform's converter must give the
// very same characters, stand-ins and counts of undefined bytes.

#include "tests/bytes/CodePageTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace tabscribe::test {
namespace {

std::map<std::string, std::vector<std::string>> FixtureLines()
{
    std::ifstream file(std::string(TABSCRIBE_SOURCE_DIR) + "/tests/bytes/fixtures/code_page_tables.txt");
    std::map<std::string, std::vector<std::string>> lines;
    std::string line;
    while (std::getline(file, line))
        if (!line.empty())
            lines[line.substr(0, line.find(' '))].push_back(line);
    return lines;
}

TEST(CodePageTable, EveryNamedCodePageDecodesAsTheFixtureSays)
{
    const auto fixture = FixtureLines();
    for (const std::string& codePage : NamedCodePages()) {
        SCOPED_TRACE(codePage);
        const auto expected = fixture.find(codePage);
        ASSERT_NE(expected, fixture.end()) << "not in the fixture";
        const std::vector<std::string> lines = CodePageTableLines(codePage, false);
        ASSERT_EQ(lines.size(), expected->second.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], expected->second[i]);
    }
}

} // namespace
} // namespace tabscribe::test
