#pragma once
// The transactions around the data section's statements: the dialect's
// DATA_BEGIN before a table's first statement, its DATA_COMMIT after the
// statement that fills a transaction to its rows (DATA_COMMIT_ROWS, or the
// user's number) and after the table's last. A client that loads the script
// then syncs to disk once per transaction instead of once per row, a
// failing statement stays within its table, and a huge table does not fill
// the target's log in one transaction. A statement of several rows is never
// cut by a COMMIT: the writer ends it when the transaction is full.

#include "export/Dialect.h"
#include "export/ScriptWriter.h"

#include <cstddef>

namespace tabscribe {

class TDataTransaction {
public:
    // rows: records per transaction; 0 for the whole table.
    TDataTransaction(TScriptWriter& script, const TDialect& dialect, size_t rows)
        : FScript(script)
        , FDialect(dialect)
        , FLimit(rows)
    {
    }

    // Before each statement: opens a transaction when none is open.
    void BeforeStatement();
    // Counts a record written into the open statement.
    void CountRow() { ++FRows; }
    // Whether the open transaction holds its rows: the statement ends there.
    bool Full() const { return FOpen && FLimit > 0 && FRows >= FLimit; }
    // After each statement: commits when the transaction is full.
    void AfterStatement();
    // Commits the open transaction, if any: at the end of a table's data,
    // and before the next table's when a table was left out halfway.
    void Close();

private:
    bool Used() const { return !FDialect.FDataBegin.empty() || !FDialect.FDataCommit.empty(); }
    void WriteStatement(const std::string& line);

    TScriptWriter& FScript;
    const TDialect& FDialect;
    size_t FLimit;
    bool FOpen = false;
    size_t FRows = 0; // records in the open transaction
};

} // namespace tabscribe
