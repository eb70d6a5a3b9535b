/*
 * Converts between UTF-8 and the UTF-16 units that ODBC takes and returns, and quotes names for
 * SQL text. An unpaired surrogate, or a UTF-8 byte that cannot start a complete sequence, becomes
 * U+FFFD and conversion goes on. Text that arrives in pieces goes through one TWideToUtf8: Append
 * for each piece in order, then Finish after the last. Between calls the converter holds back only
 * a high surrogate waiting for its partner; FromWide runs the same steps on a single piece.
 */
#include "platform/odbc/OdbcText.h"

namespace tabscribe {

namespace {

// Does not check for surrogates, so a caller has to combine or replace them first.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(SQLWCHAR u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(SQLWCHAR u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

TWideText ToWide(std::string_view utf8)
{
    TWideText out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The top bits of the lead byte give the sequence length. 0 marks a byte that cannot lead;
        // like a sequence cut off by the end of the text, it yields one U+FFFD and moves on a
        // single byte.
        const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t code = kReplacement;
        if (length > 0 && i + static_cast<size_t>(length) <= utf8.size()) {
            code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
            // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
            // 0xE9.
            for (int k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
            i += static_cast<size_t>(length);
        } else {
            ++i;
        }
        // Needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<SQLWCHAR>(0xD800 + (code >> 10));
            out += static_cast<SQLWCHAR>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<SQLWCHAR>(code);
        }
    }
    return out;
}

std::string FromWide(const SQLWCHAR* text, size_t units)
{
    std::string out;
    TWideToUtf8 converter(out);
    converter.Append(text, units);
    converter.Finish();
    return out;
}

void TWideToUtf8::Append(const SQLWCHAR* units, size_t count)
{
    size_t i = 0;
    if (!FPendingHigh) {
        // Most texts are all ASCII: room for every unit at once, narrowed
        // while looking for the first that is not.
        const size_t at = FTarget.size();
        FTarget.resize(at + count);
        char* out = FTarget.data() + at;
        while (i < count && units[i] < 0x80) {
            out[i] = static_cast<char>(units[i]);
            ++i;
        }
        // Gives back the room not written, so that what follows is appended directly after the
        // last narrowed character.
        FTarget.resize(at + i);
        if (i == count)
            return;
    }
    FTarget.reserve(FTarget.size() + (count - i));
    while (i < count) {
        if (!FPendingHigh) { // most texts are mostly ASCII: a run of it at once
            size_t end = i;
            while (end < count && units[end] < 0x80)
                ++end;
            if (end > i) {
                const size_t at = FTarget.size();
                FTarget.resize(at + (end - i));
                char* out = FTarget.data() + at;
                for (; i < end; ++i)
                    *out++ = static_cast<char>(units[i]);
                if (i == count)
                    break;
            }
        }
        const SQLWCHAR u = units[i++];
        // The held unit is settled before u. If u does not complete the pair, U+FFFD takes the
        // held unit's place and u is then handled by itself, perhaps as a new high surrogate.
        if (FPendingHigh) {
            const SQLWCHAR high = FPendingHigh;
            FPendingHigh = 0;
            if (IsLow(u)) {
                AppendUtf8(FTarget, 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(u) - 0xDC00));
                continue;
            }
            AppendUtf8(FTarget, kReplacement);
        }
        if (IsHigh(u))
            FPendingHigh = u;
        else if (IsLow(u))
            AppendUtf8(FTarget, kReplacement);
        else
            AppendUtf8(FTarget, u);
    }
}

void TWideToUtf8::Finish()
{
    if (FPendingHigh)
        AppendUtf8(FTarget, kReplacement);
    FPendingHigh = 0;
}

// With " as the quote, a"b becomes "a""b".
std::string QuoteOdbcIdentifier(const std::string& name, const std::string& quote)
{
    if (quote.empty() || quote == " ")
        return name;
    std::string quoted = quote;
    for (char c : name) {
        quoted += c;
        if (quote.size() == 1 && c == quote[0])
            quoted += c;
    }
    return quoted + quote;
}

} // namespace tabscribe
