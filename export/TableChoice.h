#pragma once
// Which tables of an alias a run exports, and how each is opened: the
// patterns of the choices (--table, --exclude-table, the window's table
// list, a definition file's TABLES and EXCLUDETABLES) and of the alias
// (TABLES=, EXCLUDE_TABLES=), the source's views when the choices take
// them, and the row filters (--where TABLE:condition).
//
// A pattern is a name or a shell-style pattern (* any run of characters,
// ? one character, [abc] one of those; a backslash makes the next character
// plain), matched against the whole name with letter case ignored. The
// choices' patterns replace the alias's TABLES=; exclusions of both apply.
// An alias key holds patterns separated by commas; one that holds "%" is
// read as a LIKE pattern (% any run, _ one character), as ODBC aliases have
// always written TABLES= (a backslash before % or _ makes it plain). A
// pattern that matches no table of the alias is an error that lists its
// tables.

#include "export/ExportChoices.h"
#include "session/Table.h"

#include <string>
#include <vector>

namespace tabscribe {

class TSession;

struct TChosenTable {
    std::string Name;
    TTableOpening Opening;
};

// Whether the name matches the pattern (see above), letter case ignored.
bool MatchesTablePattern(const std::string& pattern, const std::string& name);

// The tables (and views) of the alias the run exports, in the source's
// order, the views after the tables. Throws EDatabaseError for a pattern
// that matches nothing, a choice that leaves no table, and a row filter
// that names no table the run exports, has no condition or is given for a
// source that speaks no SQL.
std::vector<TChosenTable> ChooseTables(TSession& session, const TExportChoices& choices);
// The same choice among tables and views already listed; takesRowFilter:
// whether the source speaks SQL (TDatabaseDriver::TakesRowFilter).
std::vector<TChosenTable> ChooseTables(const TAliasDefinition& alias, const std::vector<std::string>& tables,
                                       const std::vector<std::string>& views, bool takesRowFilter,
                                       const TExportChoices& choices);

// The text that makes a table name a pattern matching that name alone.
std::string PlainTablePattern(const std::string& name);

} // namespace tabscribe
