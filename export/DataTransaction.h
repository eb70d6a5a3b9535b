#pragma once
// The transactions around the data section's INSERTs: the dialect's
// DATA_BEGIN before a table's first INSERT, its DATA_COMMIT after every
// DATA_COMMIT_ROWS of them and after the table's last. A client that loads
// the script then syncs to disk once per transaction instead of once per
// row, a failing statement stays within its table, and a huge table does
// not fill the target's log in one transaction.

#include "export/Dialect.h"
#include "export/ScriptWriter.h"

#include <cstddef>

namespace tabscribe {

class TDataTransaction {
public:
    TDataTransaction(TScriptWriter& script, const TDialect& dialect) : FScript(script), FDialect(dialect) {}

    // Before each INSERT: opens a transaction when none is open.
    void BeforeRow();
    // After each INSERT: commits when the transaction holds DATA_COMMIT_ROWS.
    void AfterRow();
    // Commits the open transaction, if any: at the end of a table's data,
    // and before the next table's when a table was left out halfway.
    void Close();

private:
    bool Used() const { return !FDialect.FDataBegin.empty() || !FDialect.FDataCommit.empty(); }
    void WriteStatement(const std::string& line);

    TScriptWriter& FScript;
    const TDialect& FDialect;
    bool FOpen = false;
    size_t FRows = 0; // INSERTs in the open transaction
};

} // namespace tabscribe
