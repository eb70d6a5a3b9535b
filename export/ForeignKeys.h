#pragma once
// The foreign keys a script creates. The run reads every table's keys from
// the driver before the structure section, so that a table another table's
// key refers to is dropped with the dialect's DROP_TABLE_REFERENCED; the
// structure section notes the columns and unique keys it created of each
// table; after the data one FOREIGN_KEY statement adds each key, or, where
// the target cannot add a key later, CREATE TABLE declares it
// (FOREIGN_KEY_CLAUSE). A key the target cannot take as the source has it (a
// parent table not exported, a field left out, parent fields that are no
// key the script creates, records the driver found to break it) becomes a
// comment line and a report entry.

#include "export/Dialect.h"
#include "export/NameMapping.h"
#include "export/RunReport.h"
#include "export/ScriptWriter.h"
#include "platform/Driver.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabscribe {

// The template with each token replaced, in one pass, so that a name or a
// literal that holds a token is not expanded again.
std::string ExpandTokens(const std::string& form, const std::vector<std::pair<std::string, std::string>>& tokens);

// What the structure section created of one table.
struct TCreatedTable {
    std::string Name; // as the script writes it, TABLE_APPEND included
    // The source's field names and the script's, of the columns created.
    std::vector<std::pair<std::string, std::string>> Columns;
    // The source's field names of each primary or unique key created.
    std::vector<std::vector<std::string>> UniqueKeys;
};

class TForeignKeys {
public:
    // dropsTables: the script drops and re-creates its tables (the Drop choice).
    TForeignKeys(const TDialect& dialect, const TNameMapper& names, bool dropsTables = false)
        : FDialect(dialect)
        , FNames(names)
        , FDropsTables(dropsTables)
    {
    }

    // Adds the keys of one table of the run (call it for every table, in
    // the run's order, before the structure section).
    void Add(const std::string& table, const std::vector<TForeignKeyDef>& keys);
    // Whether a key of another table of the run refers to the table.
    bool IsReferenced(const std::string& table) const;
    // Whether the keys go into CREATE TABLE rather than after the data.
    bool InCreateTable() const { return FDialect.FForeignKey.empty() && !FDialect.FForeignKeyClause.empty(); }

    void NoteCreated(const std::string& table, TCreatedTable created);
    // Where the keys go into CREATE TABLE: the table's clauses; a key left
    // out gets a line of comments and a report entry.
    std::vector<std::string> TableClauses(const std::string& table, std::vector<std::string>& comments,
                                          TRunReport* report);
    // Where they go after the data: under a heading comment, one statement
    // per key of a table the structure section created. afterData tells
    // whether AFTER_DATA was written already, and is set when it is.
    void WriteAfterData(TScriptWriter& script, TRunReport* report, bool& afterData);

private:
    struct TKey {
        std::string Table;
        TForeignKeyDef Def;
    };
    // The key's text from the template, or "" with the reason in why; a
    // rule the target lacks goes into notes.
    std::string KeyText(const TKey& key, const std::string& form, std::string& why, std::string& notes) const;
    std::string KeyLabel(const TKey& key) const;
    void LeaveOut(const TKey& key, const std::string& reason, std::vector<std::string>& comments,
                  TRunReport* report) const;

    const TDialect& FDialect;
    const TNameMapper& FNames;
    bool FDropsTables;
    std::vector<TKey> FKeys;
    std::set<std::string> FTables; // the run's tables
    std::map<std::string, TCreatedTable> FCreated;
};

} // namespace tabscribe
