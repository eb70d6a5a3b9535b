#pragma once
// Reading a date-time pattern into its specifiers, before anything is
// written. The reader settles the two rules that depend on context: m/mm
// directly after an hour specifier writes the minute, and an hour is on the
// 12-hour clock when an am/pm specifier belongs to it.

#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

enum class TPatternItem {
    Text,          // copied as it stands (quoted text, any other character)
    DateTime,      // c
    Day,           // d..dddddd, aaa (Count 3), aaaa (Count 4)
    Month,         // m..mmmm
    Minute,        // n, nn, and m/mm after an hour
    Year,          // y..yyyy
    EraYear,       // e..eee
    EraName,       // g, gg
    Hour,          // h, hh
    Second,        // s, ss
    Time,          // t, tt
    AmPmPair,      // am/pm in any case: Text holds the five letters as written
    AmPmLetter,    // a/p: Text holds the three letters as written
    AmPmRegion,    // ampm: the region's AM or PM text
    DateSeparator, // /
    TimeSeparator  // :
};

struct TPatternToken {
    TPatternItem Item = TPatternItem::Text;
    int Count = 0;           // letters in the run (hour, minute, second: at most 2)
    std::string Text;        // Text, AmPmPair, AmPmLetter
    bool Letter = false;     // unquoted letters: they break the minute rule
    bool TwelveHour = false; // Hour only
};

// Splits a pattern into tokens. Letters count without regard to case, but
// a run of letters is one specifier only while the character, case
// included, repeats ("dd" is one, "dD" two). An unclosed quote takes the
// rest of the pattern.
std::vector<TPatternToken> ReadDateTimePattern(std::string_view pattern);

} // namespace tabscribe
