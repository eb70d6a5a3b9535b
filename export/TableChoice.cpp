/*
 * Narrows an alias's table names down to those a run exports and sets how each is opened. The
 * overload taking a session only gathers the alias, its names and the driver's abilities; the
 * other one does all the choosing on plain lists. Patterns from either source become TPattern
 * values, so one matcher serves them all and an error can quote where a pattern came from. The
 * order matters: patterns are checked against the full name list first, then names are picked, and
 * row filters come last because they are looked up among the picked tables.
 */
#include "export/TableChoice.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/system/Wildcard.h"
#include "session/Session.h"

#include <algorithm>

namespace tabscribe {

namespace {

// A pattern and where it comes from, for the message when it matches nothing.
struct TPattern {
    std::string Text;
    std::string Origin; // "the pattern TABLES=inv%", "--table 'x*'"
};

// The LIKE pattern as a shell-style one; a backslash makes the next
// character plain, as the usual search pattern escape of ODBC drivers.
std::string FromLike(const std::string& like)
{
    std::string pattern;
    for (size_t i = 0; i < like.size(); ++i) {
        const char c = like[i];
        // A backslash at the very end has nothing to protect, so it falls through to the branch
        // that escapes it as a plain character. As an example, 50\%_a* becomes 50\%?a\*.
        if (c == '\\' && i + 1 < like.size())
            pattern += std::string("\\") + like[++i];
        else if (c == '%')
            pattern += '*';
        else if (c == '_')
            pattern += '?';
        else if (c == '*' || c == '?' || c == '[' || c == '\\')
            pattern += std::string("\\") + c;
        else
            pattern += c;
    }
    return pattern;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // A character other than a blank exists here, so the search from the end succeeds too. For "
    // ab " the first is 1 and the last 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The patterns of an alias key, separated by commas.
std::vector<TPattern> AliasPatterns(const TAliasDefinition& alias, const char* key)
{
    std::vector<TPattern> patterns;
    const std::string value = alias.Key(key);
    size_t start = 0;
    // After the last piece start is size + 1, which ends the loop. A value ending in a comma gives
    // one more, empty piece, which is skipped like the one in "a,,b".
    while (start <= value.size() && !value.empty()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos)
            end = value.size();
        // Each piece is judged by itself: in "inv%,a_b" only the first is converted, and the "_"
        // of the second stays a plain character. The origin keeps the piece as it was written.
        if (const std::string piece = Trimmed(value.substr(start, end - start)); !piece.empty())
            patterns.push_back({piece.find('%') != std::string::npos ? FromLike(piece) : piece,
                                "the pattern " + std::string(key) + "=" + piece});
        start = end + 1;
    }
    return patterns;
}

// Unlike alias keys, these lines are neither trimmed, split at commas nor read as LIKE patterns;
// empty lines are skipped.
std::vector<TPattern> ChoicePatterns(const TLines& lines, const char* origin)
{
    std::vector<TPattern> patterns;
    for (const std::string& line : lines)
        if (!line.empty())
            patterns.push_back({line, std::string(origin) + " '" + line + "'"});
    return patterns;
}

// The closing words of an error message, such as "its tables are inv, ord".
std::string NameList(const std::vector<std::string>& names)
{
    if (names.empty())
        return "it has none";
    std::string list = "its tables are ";
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : ", ") + names[i];
    return list;
}

// False for an empty list. That suits exclusions, but an empty list of included patterns means
// every table, so ChooseTables tests for it separately.
bool MatchesAny(const std::vector<TPattern>& patterns, const std::string& name)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&name](const TPattern& pattern) { return MatchesTablePattern(pattern.Text, name); });
}

// Throws for the first pattern without a match. An empty pattern list passes; an empty name list
// fails any pattern.
void CheckEachMatches(const std::vector<TPattern>& patterns, const std::vector<std::string>& names,
                      const std::string& alias)
{
    for (const TPattern& pattern : patterns)
        if (std::none_of(names.begin(), names.end(),
                         [&pattern](const std::string& name) { return MatchesTablePattern(pattern.Text, name); }))
            throw EDatabaseError("Alias " + alias + ": " + pattern.Origin + " matches no table; " + NameList(names));
}

} // namespace

bool MatchesTablePattern(const std::string& pattern, const std::string& name)
{
    // Both sides are raised to upper case, so letters within brackets ignore case as well.
    return system::MatchesWildcard(UpperCaseUnicode(pattern), UpperCaseUnicode(name));
}

// Escapes the same four characters as FromLike: a*b becomes a\*b.
std::string PlainTablePattern(const std::string& name)
{
    std::string pattern;
    for (char c : name) {
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::vector<TChosenTable> ChooseTables(TSession& session, const TExportChoices& choices)
{
    TDatabaseDriver& database = session.Database(choices.Alias);
    // The driver is asked for its views only when the choices take them.
    return ChooseTables(session.Alias(choices.Alias), database.TableNames(),
                        choices.Views ? database.ViewNames() : std::vector<std::string>(), database.TakesRowFilter(),
                        choices);
}

std::vector<TChosenTable> ChooseTables(const TAliasDefinition& alias, const std::vector<std::string>& tables,
                                       const std::vector<std::string>& views, bool takesRowFilter,
                                       const TExportChoices& choices)
{
    std::vector<std::string> names = tables;
    // Marks where the views begin: with three tables and two views, indexes 3 and 4 are opened as
    // views below.
    const size_t tableCount = names.size();
    if (choices.Views)
        names.insert(names.end(), views.begin(), views.end());
    const std::vector<TPattern> included = choices.TablePatterns.empty()
        ? AliasPatterns(alias, "TABLES")
        : ChoicePatterns(choices.TablePatterns, "the table pattern");
    std::vector<TPattern> excluded = ChoicePatterns(choices.ExcludeTables, "the excluded table pattern");
    for (TPattern& pattern : AliasPatterns(alias, "EXCLUDE_TABLES"))
        excluded.push_back(std::move(pattern));
    // Both checks run against all names, before anything is left out. A pattern whose tables are
    // all excluded therefore passes here and can only fail at the test for an empty choice.
    CheckEachMatches(included, names, alias.Name);
    CheckEachMatches(excluded, names, alias.Name);

    std::vector<TChosenTable> chosen;
    for (size_t i = 0; i < names.size(); ++i) {
        // An exclusion wins over an inclusion.
        if ((!included.empty() && !MatchesAny(included, names[i])) || MatchesAny(excluded, names[i]))
            continue;
        TChosenTable table{names[i], {}};
        table.Opening.IgnoreLines = choices.Ignore;
        table.Opening.View = i >= tableCount;
        chosen.push_back(std::move(table));
    }
    // Without patterns an empty result is no error: an alias that has no tables returns an empty
    // list.
    if (chosen.empty() && (!included.empty() || !excluded.empty()))
        throw EDatabaseError("Alias " + alias.Name + ": the table patterns leave no table to export; "
                             + NameList(names));

    for (const std::string& filter : choices.RowFilters) {
        if (filter.empty())
            continue;
        // Tested after the skip of empty filters, so empty entries raise no error for a source
        // without SQL.
        if (!takesRowFilter)
            throw EDatabaseError("Alias " + alias.Name + " (DRIVER=" + alias.Driver
                                 + ") takes no row filter: its source speaks no SQL; --where works for SQLITE and "
                                   "ODBC aliases");
        // The table part ends at the first ":" after which the rest names
        // no table (a table's name may hold ":" itself).
        TChosenTable* table = nullptr;
        size_t colon = std::string::npos;
        // The shortest part that names a chosen table wins. With a table a:b and none called a,
        // "a:b:x>1" tries a, then a:b. In "t:c='10:30'" the search stops at t, and the later colon
        // stays in the condition.
        for (size_t at = filter.find(':'); at != std::string::npos && !table; at = filter.find(':', at + 1)) {
            const std::string part = filter.substr(0, at);
            for (TChosenTable& candidate : chosen)
                if (SameText(candidate.Name, part)) {
                    // The pointer stays valid because chosen no longer grows.
                    table = &candidate;
                    colon = at;
                }
            if (!table && std::any_of(names.begin(), names.end(), [&part](const std::string& name) {
                    return SameText(name, part);
                }))
                throw EDatabaseError("Alias " + alias.Name + ": the row filter '" + filter + "' names table " + part
                                     + ", which the table patterns leave out");
        }
        if (!table)
            throw EDatabaseError("Alias " + alias.Name + ": the row filter '" + filter
                                 + "' names no table (TABLE:condition); " + NameList(names));
        // A table was found, so colon is set as well.
        const std::string condition = Trimmed(filter.substr(colon + 1));
        if (condition.empty())
            throw EDatabaseError("Alias " + alias.Name + ": the row filter '" + filter + "' has no condition");
        // A stored condition is never empty, so a filled RowFilter shows that an earlier filter
        // already took this table.
        if (!table->Opening.RowFilter.empty())
            throw EDatabaseError("Alias " + alias.Name + ": two row filters for table " + table->Name
                                 + "; join their conditions with AND");
        table->Opening.RowFilter = condition;
    }
    return chosen;
}

} // namespace tabscribe
