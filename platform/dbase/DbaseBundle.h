#pragma once
// A table, its memo file and its index file packed into one buffer, the
// input of the fuzz target and of the regression test that replays what
// the fuzzer found:
//   byte 0       bit 0: a memo file follows, bit 1: an index file follows
//   bytes 1-4    length of the .DBF part (little-endian; cut to what is there)
//   bytes 5-8    length of the memo part (the same)
//   then the .DBF bytes, the memo bytes, and the rest is the index file.

#include "platform/Driver.h"
#include "platform/dbase/DbaseSources.h"

#include <string>
#include <string_view>

namespace tabscribe::dbase {

TDbaseSources SourcesFromBundle(std::string_view bundle);

// Packs the parts; the inverse of SourcesFromBundle.
std::string MakeBundle(std::string_view table, const std::string* memo, const std::string* index);

// Asks the cursor for everything it offers: definitions, the count, every
// value of every record.
void ReadEverything(TTableCursor& cursor);

} // namespace tabscribe::dbase
