#pragma once
// The capital of one letter, as the platform's C library or Windows knows
// it (UpperCase_glibc.cpp, UpperCase_windows.cpp); Text.cpp builds on it.

namespace tabscribe {

// The simple upper-case mapping of `code`; `code` itself when it has none.
char32_t UpperCaseLetter(char32_t code);

} // namespace tabscribe
