#pragma once
// One open SQLite table or view: definitions from the schema pragmas,
// records in rowid order (a view's in its own order) through one statement,
// read as they are visited, only those a row filter holds for when given.

#include "platform/Driver.h"
#include "platform/Errors.h"
#include "platform/sqlite/SqliteHandle.h"

#include <optional>
#include <string>
#include <vector>

namespace tabscribe {

class TSqliteTable final : public TTableCursor {
public:
    // condition: a row filter in SQLite's SQL; empty: every record.
    TSqliteTable(sqlite3* db, std::string tableName, std::string condition = {});
    std::vector<TFieldDef> FieldDefs() override { return FFieldDefs; }
    std::vector<TIndexDef> IndexDefs() override;
    int64_t RecordCount() override;
    int64_t CountRecords(const std::function<void()>& check) override;
    void First() override;
    void Next() override;
    bool Eof() const override { return FEof; }
    const TFieldValue& Value(size_t fieldIndex) const override;
    void TakeValue(size_t fieldIndex, TFieldValue& out) override;

private:
    void ReadFieldDefs();
    bool HasAutoIncrement() const;
    bool HasRowid() const;
    int64_t StoredCounter() const;
    void Step();
    void LoadRecord();
    [[noreturn]] void Fail(const std::string& what) const;
    // The statement, with the row filter when there is one; a filter that
    // is no single condition is refused.
    TSqliteStatement PrepareFiltered(const std::string& select, const std::string& order) const;

    sqlite3* FDb;
    std::string FTableName;
    std::string FCondition;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<std::string> FPrimaryKey; // in key order
    TSqliteStatement FRecords;
    std::vector<TFieldValue> FValues;
    std::vector<std::string> FSpareTexts; // per field: the room of its last text
    // Per field of the current record: the failure its value gave, if any;
    // Value() throws it, so that a bad value costs that value alone.
    std::vector<std::optional<EDatabaseError>> FFailures;
    bool FAnyFailure = false;

    bool FEof = true;
    int64_t FRecordNumber = 0;
};

} // namespace tabscribe
