#pragma once
// Paths to and from the UTF-8 texts the program keeps them in. On Linux a
// path is its bytes; on Windows std::filesystem::path(std::string) reads the
// bytes in a legacy code page, so every conversion goes through these.

#include <filesystem>
#include <string>
#include <string_view>

namespace tabscribe {

std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8OfPath(const std::filesystem::path& path);

} // namespace tabscribe
