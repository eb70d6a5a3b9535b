/*
 * Turns a pattern string into a flat token list in one left-to-right scan, then corrects that list
 * in two passes. Each reader takes the scan position by reference and moves it past what it
 * consumed, which is what ends the scan. The first character picks the reader: a quote, a
 * separator, the letter a, another letter, or anything else. The passes need the finished list
 * because a token's meaning can depend on its neighbours: a month may become a minute, and an hour
 * may go on the 12-hour clock.
 */
#include "format/DateTimePattern.h"

#include <algorithm>

namespace tabscribe {

namespace {

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view upperWord)
{
    // pos must not lie beyond the end, or the unsigned subtraction wraps and the length test
    // passes. upperWord must be in capitals, since only the text's side is folded.
    if (text.size() - pos < upperWord.size())
        return false;
    for (size_t i = 0; i < upperWord.size(); ++i)
        if (UpperAscii(text[pos + i]) != upperWord[i])
            return false;
    return true;
}

// Compares the exact character, so "ddD" at 0 gives 2. With pos inside the text the result is at
// least 1, which keeps ReadLetters moving forward.
size_t RunLength(std::string_view text, size_t pos)
{
    size_t end = pos;
    while (end < text.size() && text[end] == text[pos])
        ++end;
    return end - pos;
}

bool IsAmPm(TPatternItem item)
{
    return item == TPatternItem::AmPmPair || item == TPatternItem::AmPmLetter || item == TPatternItem::AmPmRegion;
}

TPatternToken MakeToken(TPatternItem item, int count, std::string text, bool letter)
{
    TPatternToken token;
    token.Item = item;
    token.Count = count;
    token.Text = std::move(text);
    token.Letter = letter;
    return token;
}

// Text between two equal quote characters; an unclosed quote takes the rest.
TPatternToken ReadQuoted(std::string_view pattern, size_t& pos)
{
    // In "'ab'c" the closing quote is at 3, the text is "ab" and pos becomes 4. A lone quote at
    // the end gives an empty Text token, because substr accepts a start equal to the size.
    const size_t close = pattern.find(pattern[pos], pos + 1);
    const size_t end = close == std::string_view::npos ? pattern.size() : close;
    TPatternToken token = MakeToken(TPatternItem::Text, 0, std::string(pattern.substr(pos + 1, end - pos - 1)), false);
    pos = close == std::string_view::npos ? pattern.size() : close + 1;
    return token;
}

// A specifier that begins with a or A: am/pm, a/p, ampm (any case), aaaa
// and aaa (a run of one character); otherwise the letter itself.
TPatternToken ReadA(std::string_view pattern, size_t& pos)
{
    const size_t start = pos;
    if (StartsWithNoCase(pattern, pos, "AM/PM")) {
        pos += 5;
        return MakeToken(TPatternItem::AmPmPair, 5, std::string(pattern.substr(start, 5)), true);
    }
    if (StartsWithNoCase(pattern, pos, "A/P")) {
        pos += 3;
        return MakeToken(TPatternItem::AmPmLetter, 3, std::string(pattern.substr(start, 3)), true);
    }
    if (StartsWithNoCase(pattern, pos, "AMPM")) {
        pos += 4;
        return MakeToken(TPatternItem::AmPmRegion, 4, {}, true);
    }
    const size_t run = RunLength(pattern, pos);
    // Takes at most four letters, so "aaaaa" becomes a Day of count 4 and a remaining "a" that is
    // read next as text. In "aa" each letter becomes its own Text token.
    if (run >= 3) {
        const int count = run >= 4 ? 4 : 3;
        pos += static_cast<size_t>(count);
        return MakeToken(TPatternItem::Day, count, {}, true);
    }
    ++pos;
    return MakeToken(TPatternItem::Text, 0, std::string(1, pattern[start]), true);
}

// A run of one letter, case included.
TPatternToken ReadLetters(std::string_view pattern, size_t& pos)
{
    const size_t run = RunLength(pattern, pos);
    // The cap bounds only the value cast to int; pos still moves past the whole run, and the
    // default branch copies every letter of it.
    const int count = static_cast<int>(std::min<size_t>(run, 1000));
    const char letter = pattern[pos];
    pos += run;
    switch (UpperAscii(letter)) {
    case 'C':
        return MakeToken(TPatternItem::DateTime, count, {}, true);
    case 'D':
        return MakeToken(TPatternItem::Day, count, {}, true);
    case 'M':
        return MakeToken(TPatternItem::Month, count, {}, true);
    case 'Y':
        return MakeToken(TPatternItem::Year, count, {}, true);
    case 'E':
        return MakeToken(TPatternItem::EraYear, count, {}, true);
    case 'G':
        return MakeToken(TPatternItem::EraName, count, {}, true);
    case 'H':
        return MakeToken(TPatternItem::Hour, std::min(count, 2), {}, true);
    case 'N':
        return MakeToken(TPatternItem::Minute, std::min(count, 2), {}, true);
    case 'S':
        return MakeToken(TPatternItem::Second, std::min(count, 2), {}, true);
    case 'T':
        return MakeToken(TPatternItem::Time, count, {}, true);
    default:
        return MakeToken(TPatternItem::Text, 0, std::string(run, letter), true);
    }
}

TPatternToken ReadToken(std::string_view pattern, size_t& pos)
{
    const char c = pattern[pos];
    if (c == '"' || c == '\'')
        return ReadQuoted(pattern, pos);
    if (c == '/' || c == ':') {
        ++pos;
        return MakeToken(c == '/' ? TPatternItem::DateSeparator : TPatternItem::TimeSeparator, 1, {}, false);
    }
    if (UpperAscii(c) == 'A')
        return ReadA(pattern, pos);
    if (IsAsciiLetter(c))
        return ReadLetters(pattern, pos);
    ++pos;
    return MakeToken(TPatternItem::Text, 0, std::string(1, c), false);
}

// m and mm directly after an hour specifier, with no other unquoted letter
// between them, write the minute.
void ApplyMinuteRule(std::vector<TPatternToken>& tokens)
{
    TPatternItem lastLetter = TPatternItem::Text;
    for (TPatternToken& token : tokens) {
        // Separators and quoted text leave lastLetter alone, so "hh:mm" gives a minute, while in
        // "hhxmm" the x resets it and mm stays a month.
        if (!token.Letter)
            continue;
        if (token.Item == TPatternItem::Month && token.Count <= 2 && lastLetter == TPatternItem::Hour)
            token.Item = TPatternItem::Minute;
        // Stores the item after the change, so in "hh:mm mm" the second mm follows a minute and
        // stays a month.
        lastLetter = token.Item;
    }
}

// An hour is on the 12-hour clock when an am/pm, a/p or ampm specifier
// follows it before the next hour specifier. One that stands before the
// hour does not count: "am/pm hh:nn" writes the hour of the 24-hour clock.
void ApplyTwelveHourRule(std::vector<TPatternToken>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].Item != TPatternItem::Hour)
            continue;
        bool amPmAfter = false;
        // The search stops at the next hour: in "hh am/pm hh" the first hour finds the marker and
        // the second finds none.
        for (size_t j = i + 1; j < tokens.size() && tokens[j].Item != TPatternItem::Hour && !amPmAfter; ++j)
            amPmAfter = IsAmPm(tokens[j].Item);
        tokens[i].TwelveHour = amPmAfter;
    }
}

} // namespace

std::vector<TPatternToken> ReadDateTimePattern(std::string_view pattern)
{
    std::vector<TPatternToken> tokens;
    size_t pos = 0;
    while (pos < pattern.size())
        tokens.push_back(ReadToken(pattern, pos));
    ApplyMinuteRule(tokens);
    ApplyTwelveHourRule(tokens);
    return tokens;
}

} // namespace tabscribe
