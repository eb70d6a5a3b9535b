#pragma once
// One open Access table: definitions from the file's column and index
// definitions, records in the order libmdb's table scan visits them (the
// order the pages hold them), each field decoded from its stored bytes.
// The cursor opens the file with a handle of its own, so that open cursors
// do not disturb each other's page buffers.

#include "platform/Driver.h"
#include "platform/Errors.h"
#include "platform/access/AccessHandle.h"
#include "platform/access/AccessTypeMap.h"

#include <optional>
#include <string>
#include <vector>

namespace tabscribe {

class TAccessTable final : public TTableCursor {
public:
    // where: "Alias <name> (<file>)", for messages.
    TAccessTable(const std::string& path, std::string where, std::string tableName);
    std::vector<TFieldDef> FieldDefs() override { return FFieldDefs; }
    std::vector<TIndexDef> IndexDefs() override;
    int64_t RecordCount() override;
    void First() override;
    void Next() override;
    bool Eof() const override { return FEof; }
    const TFieldValue& Value(size_t fieldIndex) const override;
    std::string Description() const override;

private:
    void ReadFieldDefs();
    void Step();
    void LoadRecord();
    TFieldValue ReadField(MdbColumn* column, const MdbField& field);
    TFieldValue ReadCalculatedField(MdbColumn* column, const MdbField& field, const TAccessColumn& definition);
    std::string ReadLongValue(MdbColumn* column, const MdbField& field);
    MdbColumn* Column(size_t index) const;
    std::string FieldFailure(size_t index, const std::string& what) const;
    std::string StoredBytes(const MdbField& field) const;
    [[noreturn]] void Fail(const std::string& what) const;

    std::string FWhere;
    std::string FTableName;
    TMdbFile FMdb; // this cursor's own handle on the file
    TMdbTable FTable;
    std::vector<TAccessColumn> FColumns; // as the file defines each field
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TFieldValue> FValues;
    // Per field of the current record: the failure its value gave, if any;
    // Value() throws it, so that a bad value costs that value alone.
    std::vector<std::optional<EDatabaseError>> FFailures;
    bool FEof = true;
    int64_t FRecordNumber = 0;
};

} // namespace tabscribe
