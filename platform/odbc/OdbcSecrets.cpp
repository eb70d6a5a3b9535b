#include "platform/odbc/OdbcSecrets.h"

#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace tabscribe {

namespace {

bool IsKeyChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the value of a password key ends: after its closing brace, or at
// the next ";" (or the end of the text).
size_t ValueEnd(std::string_view text, size_t start)
{
    if (start < text.size() && text[start] == '{') {
        for (size_t i = start + 1; i < text.size(); ++i) {
            if (text[i] == '}') {
                if (i + 1 < text.size() && text[i + 1] == '}') {
                    ++i;
                    continue;
                }
                return i + 1;
            }
        }
        return text.size();
    }
    const size_t end = text.find(';', start);
    return end == std::string_view::npos ? text.size() : end;
}

// Positions of "PWD=" / "PASSWORD=" keys (key start, value start).
template <typename F> void ForEachPasswordKey(std::string_view text, F&& found)
{
    const std::string upper = UpperCaseAtoZ(text);
    for (const std::string_view key : {std::string_view("PWD"), std::string_view("PASSWORD")}) {
        for (size_t at = upper.find(key); at != std::string::npos; at = upper.find(key, at + 1)) {
            if (at > 0 && IsKeyChar(upper[at - 1]))
                continue;
            size_t i = at + key.size();
            while (i < upper.size() && upper[i] == ' ')
                ++i;
            if (i < upper.size() && upper[i] == '=')
                found(at, i + 1);
        }
    }
}

} // namespace

std::string ScrubSecrets(std::string_view text)
{
    std::string out(text);
    // Replace key values from the back so that earlier positions stay valid.
    std::vector<std::pair<size_t, size_t>> values;
    ForEachPasswordKey(out, [&](size_t, size_t value) { values.emplace_back(value, ValueEnd(out, value)); });
    std::sort(values.begin(), values.end());
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        out.replace(it->first, it->second - it->first, "***");
    return out;
}

bool ConnectionStringHasPassword(std::string_view connect)
{
    bool found = false;
    ForEachPasswordKey(connect, [&](size_t key, size_t) {
        // Only a key at the start of an attribute counts: after ";" or blanks.
        size_t i = key;
        while (i > 0 && connect[i - 1] == ' ')
            --i;
        if (i == 0 || connect[i - 1] == ';')
            found = true;
    });
    return found;
}

std::string ConnectionValue(const std::string& value)
{
    const bool plain = value.find_first_of(";{}") == std::string::npos
        && (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain)
        return value;
    std::string braced = "{";
    for (char c : value) {
        braced += c;
        if (c == '}')
            braced += '}';
    }
    return braced + "}";
}

} // namespace tabscribe
