#pragma once
// UTF-8: one encoder and one strict decoder for every part of the program.
// The decoder accepts only the shortest form of each code point, no
// surrogates (U+D800..U+DFFF) and nothing above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tabscribe {

// Appends the UTF-8 bytes of `code` (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);

// The code point that starts at `pos`, and `pos` moved past it; nothing
// (and `pos` unchanged) when the bytes there are no valid UTF-8.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos);

bool IsValidUtf8(std::string_view text);

} // namespace tabscribe
