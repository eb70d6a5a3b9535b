/*
 * Encodes, decodes and checks UTF-8. DecodeUtf8 holds the rules for what is well formed, and
 * IsValidUtf8 relies on it for everything beyond ASCII, so the two cannot disagree. AppendUtf8
 * does no checking: a surrogate passed to it is encoded like any other three-byte value.
 */
#include "platform/Utf8.h"

#include <cstdint>
#include <cstring>

namespace tabscribe {

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos)
{
    if (pos >= text.size())
        return std::nullopt;
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or a lead from
    // 0xF8 up.
    const size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6          ? 2
        : (lead >> 4) == 0xE          ? 3
        : (lead >> 3) == 0x1E         ? 4
                                      : 0;
    if (length == 0 || length > text.size() - pos)
        return std::nullopt;
    // Strips the length marker: the mask is 0x1F, 0x0F or 0x07 for two, three or four bytes.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    pos += length;
    return code;
}

bool IsValidUtf8(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        // Plain ASCII, eight bytes at a time.
        while (pos + 8 <= text.size()) {
            uint64_t word;
            // memcpy lets the word start at an unaligned address; the mask is the same in either
            // byte order.
            std::memcpy(&word, text.data() + pos, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            pos += 8;
        }
        if (pos >= text.size())
            break;
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            ++pos;
        else if (!DecodeUtf8(text, pos))
            return false;
    }
    return true;
}

} // namespace tabscribe
