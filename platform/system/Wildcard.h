#pragma once
// Shell wildcards as fnmatch(3) reads them without flags: `*` any run of
// characters, `?` one character, `[...]` one of a set (`!` or `^` first
// negates, `a-z` a range), a backslash makes the next character plain.

#include <string>

namespace tabscribe::system {

bool MatchesWildcard(const std::string& pattern, const std::string& text);

} // namespace tabscribe::system
