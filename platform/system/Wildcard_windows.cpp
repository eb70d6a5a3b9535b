/*
 * Matches wildcards by turning pattern and text into code points, so that `?` and sets take whole
 * characters and not bytes. Matches then walks both in step, hands `[` to MatchSet and calls
 * itself for what follows a `*`. The whole text has to be used up for a match.
 */
#include "platform/system/Wildcard.h"

#include "platform/Utf8.h"

#include <optional>
#include <vector>

// The C library of Windows has no fnmatch: the same reading, on the
// characters of UTF-8 texts.
namespace tabscribe::system {

namespace {

std::vector<char32_t> Characters(const std::string& text)
{
    std::vector<char32_t> characters;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        if (const std::optional<char32_t> code = DecodeUtf8(text, pos))
            characters.push_back(*code);
        else {
            // Byte 0xFF becomes 0xDCFF, a surrogate value that valid UTF-8 never encodes, so a
            // stray byte matches the same stray byte but no real character.
            characters.push_back(0xDC00 + static_cast<unsigned char>(text[start])); // a stray byte stands for itself
            pos = start + 1;
        }
    }
    return characters;
}

// The set at pattern[at] (just after '['): whether c is in it and where
// the pattern goes on; nothing when the set is not closed (the '[' is then
// a plain character).
std::optional<std::pair<bool, size_t>> MatchSet(const std::vector<char32_t>& pattern, size_t at, char32_t c)
{
    bool negated = false;
    if (at < pattern.size() && (pattern[at] == U'!' || pattern[at] == U'^')) {
        negated = true;
        ++at;
    }
    bool matched = false;
    bool first = true;
    while (at < pattern.size()) {
        // A `]` in first place, also after the negation, is a member: `[]a]` holds `]` and `a`.
        // The scan goes on after a hit because the caller needs the position past the closing
        // bracket.
        if (pattern[at] == U']' && !first)
            return std::make_pair(matched != negated, at + 1);
        first = false;
        char32_t low = pattern[at];
        if (low == U'\\' && at + 1 < pattern.size())
            low = pattern[++at];
        ++at;
        char32_t high = low;
        // In `[a-c]` the `-` is followed by `c`, so the range is a to c and the scan moves past
        // both. In `[a-]` it is followed by `]` and is a plain member in the next round.
        if (at + 1 < pattern.size() && pattern[at] == U'-' && pattern[at + 1] != U']') {
            high = pattern[at + 1];
            if (high == U'\\' && at + 2 < pattern.size()) {
                high = pattern[at + 2];
                // An escaped upper end takes three places, `-`, the backslash and the character,
                // hence the extra step.
                ++at;
            }
            at += 2;
        }
        if (low <= c && c <= high)
            matched = true;
    }
    return std::nullopt;
}

bool Matches(const std::vector<char32_t>& pattern, size_t p, const std::vector<char32_t>& text, size_t t)
{
    while (p < pattern.size()) {
        const char32_t c = pattern[p];
        if (c == U'*') {
            while (p < pattern.size() && pattern[p] == U'*')
                ++p;
            if (p == pattern.size())
                return true;
            // Tries the rest of the pattern at each position, the end included, so `*` may also
            // take nothing. For `*.txt` on "a.txt" position 0 fails on `a` and position 1 matches.
            for (size_t from = t; from <= text.size(); ++from)
                if (Matches(pattern, p, text, from))
                    return true;
            return false;
        }
        // Something other than `*` is left and needs a character; this also keeps text[t] below in
        // range.
        if (t == text.size())
            return false;
        if (c == U'?') {
            ++p;
            ++t;
            continue;
        }
        if (c == U'[') {
            if (const auto set = MatchSet(pattern, p + 1, text[t])) {
                if (!set->first)
                    return false;
                p = set->second;
                ++t;
                continue;
            }
        }
        char32_t literal = c;
        // A backslash that ends the pattern has nothing to make plain and stands for itself.
        if (c == U'\\' && p + 1 < pattern.size())
            literal = pattern[++p];
        if (literal != text[t])
            return false;
        ++p;
        ++t;
    }
    return t == text.size();
}

} // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& text)
{
    return Matches(Characters(pattern), 0, Characters(text), 0);
}

} // namespace tabscribe::system
