#pragma once
// The user's substitution and ignore lists are typed by hand, and a line
// that cannot do anything is easy to miss: a substitution with no "=", an
// ignore entry that names no field. Such a line is never an error (the run
// does what the other lines say), but the user is told about it, since a
// mistyped ignore entry exports data that was meant to be left out.

#include "export/ExportChoices.h"

#include <string>
#include <vector>

namespace tabscribe {

class TSession;
class TTable;
struct TRegionalSettings;

// One warning for each substitution line that changes nothing: no "=", no
// name before it, or no name after it. Empty lines are no entries.
std::vector<std::string> MalformedListLines(const TExportChoices& choices);

// Follows the tables a run meets and tells, at its end, which ignore
// entries named no field of any of them.
class TIgnoreEntryCheck {
public:
    explicit TIgnoreEntryCheck(const TLines& ignore);

    void See(const std::string& tableName, const std::vector<std::string>& fieldNames);
    void See(const TTable& table);
    // One warning per entry no table matched, in the list's order.
    std::vector<std::string> Unmatched() const;

private:
    TLines FEntries;
    std::vector<bool> FMatched;
};

// Every warning of both kinds for the alias's tables, reading each table's
// field definitions; a table that cannot be opened is not looked at (the
// run itself tells why). For a front end that asks before the run.
std::vector<std::string> CheckListEntries(TSession& session, const TRegionalSettings& regional,
                                          const TExportChoices& choices);

} // namespace tabscribe
