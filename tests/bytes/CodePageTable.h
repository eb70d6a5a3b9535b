#pragma once
// What TCodePageDecoder makes of every byte of the code pages the program
// can name, as lines of text: the same on every platform, so that a table
// written by one build (fixtures/code_page_tables.txt, from the Linux build
// and so from glibc's iconv) pins what the others give.

#include <string>
#include <vector>

namespace tabscribe::test {

// Every code page the table readers, the code-page guess, .cpg files and
// the alias key CODEPAGE can name (and the tests use).
const std::vector<std::string>& NamedCodePages();

// The lines of one code page, each "<name> <what> ...":
//   "<name> 80: 00C7 0081! ..." each byte of a row of 16 decoded alone, its
//       code points in hex joined by "+", a "!" after a stand-in;
//   "<name> lead 81: <n> <hash>" in a multi-byte code page, for each byte
//       that is no character alone: the stand-ins among the 256 pairs it
//       starts and a hash of each pair's text and of the text encoded back.
// `full` writes each pair instead of the hash ("<name> 8140: 3000 =8140"),
// for finding which pairs two builds disagree on.
std::vector<std::string> CodePageTableLines(const std::string& codePage, bool full);

} // namespace tabscribe::test
