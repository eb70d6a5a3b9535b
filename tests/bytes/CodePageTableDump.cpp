// Writes the code page table of this build: `code_page_table` gives
// fixtures/code_page_tables.txt, `code_page_table --full [NAME...]` each
// pair of the multi-byte code pages too.

#include "tests/bytes/CodePageTable.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool full = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0)
            full = true;
        else
            names.emplace_back(argv[i]);
    }
    if (names.empty())
        names = tabscribe::test::NamedCodePages();
    for (const std::string& name : names)
        for (const std::string& line : tabscribe::test::CodePageTableLines(name, full))
            std::printf("%s\n", line.c_str());
    return 0;
}
