#pragma once
// A table, its memo file and its index file packed into one buffer
// (platform/bytes/FileBundle.h), as dBase byte sources: the input of the
// fuzz target and of the regression test that replays what it found.

#include "platform/dbase/DbaseSources.h"

#include <string_view>

namespace tabscribe::dbase {

TDbaseSources SourcesFromBundle(std::string_view bundle);

} // namespace tabscribe::dbase
