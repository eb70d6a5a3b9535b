/*
 * Finds list lines that can have no effect and words a warning for each. Substitution lines are
 * judged by their text alone. Ignore entries are held against real field names: the constructor
 * keeps the entries, each See call marks those that fit a field of one table, and Unmatched
 * reports the rest, so its answer is final only after the last table. CheckListEntries joins both
 * checks, opening the chosen tables for their field definitions.
 */
#include "export/ListEntryCheck.h"

#include "export/ExportRun.h"
#include "export/TableChoice.h"
#include "platform/Text.h"
#include "session/Session.h"
#include "session/Table.h"

namespace tabscribe {

namespace {

void CheckSubstitutions(const TLines& lines, const char* list, std::vector<std::string>& warnings)
{
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        // The first test that fits decides: "=B" and a lone "=" have the sign at 0, so nothing
        // stands before it; "A=" has it at 1 with size 2, so nothing follows. "A=B" leaves fault
        // null.
        const char* fault = equals == std::string::npos ? "has no \"=\""
            : equals == 0                              ? "names nothing before \"=\""
            : equals + 1 == line.size()                ? "gives no name after \"=\""
                                                       : nullptr;
        if (fault)
            warnings.push_back(std::string(list) + " substitution line '" + line + "' " + fault
                               + ", so it changes nothing");
    }
}

} // namespace

std::vector<std::string> MalformedListLines(const TExportChoices& choices)
{
    std::vector<std::string> warnings;
    CheckSubstitutions(choices.TableSub, "Table", warnings);
    CheckSubstitutions(choices.FieldSub, "Field", warnings);
    CheckSubstitutions(choices.IndexSub, "Index", warnings);
    return warnings;
}

TIgnoreEntryCheck::TIgnoreEntryCheck(const TLines& ignore)
{
    for (const std::string& entry : ignore)
        if (!entry.empty())
            FEntries.push_back(entry);
    // Runs parallel to FEntries, index for index, so it is sized after the empty lines are
    // dropped.
    FMatched.assign(FEntries.size(), false);
}

void TIgnoreEntryCheck::See(const std::string& tableName, const std::vector<std::string>& fieldNames)
{
    // The same comparison as the run's: "TABLE.FIELD" or "FIELD", letter
    // case ignored, with or without the "-" that leaves the column out too.
    for (const std::string& field : fieldNames) {
        const std::string qualified = tableName + "." + field;
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const std::string& entry = FEntries[i];
            // A lone "-" stays whole, since cutting it would leave an empty name to compare. The
            // uncut entry is tried below as well, for a field whose own name starts with "-".
            const std::string_view bare = entry.size() > 1 && entry.front() == '-'
                ? std::string_view(entry).substr(1)
                : std::string_view(entry);
            if (!FMatched[i] && (SameText(entry, qualified) || SameText(entry, field) || SameText(bare, qualified)
                                 || SameText(bare, field)))
                FMatched[i] = true;
        }
    }
}

void TIgnoreEntryCheck::See(const TTable& table)
{
    if (FEntries.empty())
        return;
    std::vector<std::string> names;
    for (const TFieldDef& def : table.FieldDefs())
        names.push_back(def.Name);
    // Fields a "-" entry took out of the table were matched by it.
    for (const std::string& name : table.FieldsLeftOut())
        names.push_back(name);
    See(table.TableName(), names);
}

std::vector<std::string> TIgnoreEntryCheck::Unmatched() const
{
    std::vector<std::string> warnings;
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (!FMatched[i])
            warnings.push_back("Ignore entry '" + FEntries[i]
                               + "' names no field of the tables exported (TABLE.FIELD or FIELD), so it leaves "
                                 "nothing out");
    return warnings;
}

std::vector<std::string> CheckListEntries(TSession& session, const TRegionalSettings& regional,
                                          const TExportChoices& choices)
{
    std::vector<std::string> warnings = MalformedListLines(choices);
    TIgnoreEntryCheck ignore(choices.Ignore);
    // No table has been seen yet, so every entry still counts as unmatched; an empty answer means
    // the list has no entries and no table needs opening.
    if (ignore.Unmatched().empty())
        return warnings;
    for (const TChosenTable& chosen : ChooseTables(session, choices)) {
        TTable table(session, regional);
        try {
            OpenSourceTable(table, choices.Alias, chosen.Name, chosen.Opening);
        } catch (const std::exception&) {
            continue; // the run says why
        }
        ignore.See(table);
    }
    // Each TTable of the loop ended with its own pass, so none is alive here.
    session.CloseDatabases();
    for (std::string& warning : ignore.Unmatched())
        warnings.push_back(std::move(warning));
    return warnings;
}

} // namespace tabscribe
