#pragma once
// UTF-8 to Windows code page 1252, the code page of the legacy demo tables.

#include <string>

namespace tabscribe::demo {

// Converts UTF-8 text; throws std::runtime_error for a character that
// code page 1252 does not have.
std::string Utf8ToCp1252(const std::string& text);

} // namespace tabscribe::demo
