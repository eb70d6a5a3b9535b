#pragma once
// One open SQLite table: definitions from the schema pragmas, records in
// rowid order through one statement, read as they are visited.

#include "platform/Driver.h"
#include "platform/Errors.h"
#include "platform/sqlite/SqliteHandle.h"

#include <optional>
#include <string>
#include <vector>

namespace tabscribe {

class TSqliteTable final : public TTableCursor {
public:
    TSqliteTable(sqlite3* db, std::string tableName);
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

    sqlite3* FDb;
    std::string FTableName;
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
