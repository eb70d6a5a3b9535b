#pragma once
// One table of an alias, opened by name: its field and index definitions,
// its fields and its records. The export run reuses one TTable for every
// table of both sections, as a form reuses its one table component.

#include "format/RegionalSettings.h"
#include "platform/Driver.h"
#include "platform/session/ReadAheadCursor.h"

#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

class TSession;
class TTable;

// A field of the open table, bound to the current record.
class TField {
public:
    TField(const TTable& table, size_t index) : FTable(&table), FIndex(index) {}
    const std::string& FieldName() const;
    TFieldType DataType() const;
    bool IsNull() const;
    bool IsBlob() const { return IsBlobType(DataType()); }
    const TFieldValue& Value() const;
    // The value text of the current value ("" for null). Throws
    // EDatabaseError naming table, field and record when it cannot be made.
    std::string AsString() const;
    bool AsBoolean() const;
    // Throws EConvertError when the value is no date, time or date-time.
    TDateTime AsDateTime() const;
    const TRegionalSettings& Regional() const;

private:
    const TTable* FTable;
    size_t FIndex;
};

class TTable {
public:
    TTable(TSession& session, const TRegionalSettings& regional);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // Names can change only while the table is closed.
    void SetDatabaseName(const std::string& alias);
    void SetTableName(const std::string& name);
    const std::string& DatabaseName() const { return FDatabaseName; }
    const std::string& TableName() const { return FTableName; }

    bool Active() const { return FCursor != nullptr; }
    void SetActive(bool active);
    void Open();
    void Close();

    // Re-read the definitions of the open table.
    void UpdateFieldDefs();
    void UpdateIndexDefs();
    const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
    const std::vector<TIndexDef>& IndexDefs() const { return FIndexDefs; }

    // The fields named in a ";"-separated list, each name matched without
    // regard to case, in list order: as it stands when a field is named so
    // (a name may hold ";" or blanks at its ends), else trimmed. Throws
    // EDatabaseError "Field 'X' not found" on a name that is no field.
    std::vector<TField> GetFieldList(const std::string& fieldNames) const;
    // The field named exactly so, letter case ignored; -1 when there is none.
    int FieldIndexOf(const std::string& name) const;
    TField FieldByName(const std::string& name) const;
    TField Field(size_t index) const { return TField(*this, index); }

    int64_t RecordCount();
    // Only these fields' values will be asked for from the next First() on
    // (TTableCursor::ReadFields); call it before ReadAhead.
    void ReadFields(const std::vector<size_t>& fields);
    // From the next First() on, the records are read on a second thread
    // while the caller works on the ones already read; only the values of
    // these fields can be asked for until the table is closed. With a
    // preparer, that thread also makes the caller's text of values when
    // the caller falls behind (platform/session/ReadAheadCursor.h).
    void ReadAhead(const std::vector<size_t>& fields, TValuePreparer preparer = {});
    // The preparer's text of the field's current value, or nullptr when
    // the caller is to make it.
    const std::string* PreparedText(size_t index) const;
    // What the driver says of the code page of the table's texts.
    TTextSource TextSource() const { return FCursor ? FCursor->TextSource() : TTextSource{}; }
    void First();
    void Next();
    bool Eof() const;
    // 1 for the first record; for messages.
    int64_t RecordNumber() const { return FRecordNumber; }

    const TRegionalSettings& Regional() const { return *FRegional; }
    const TFieldValue& ValueAt(size_t index) const;

private:
    TTableCursor& Cursor() const;

    TSession* FSession;
    const TRegionalSettings* FRegional;
    std::string FDatabaseName;
    std::string FTableName;
    std::unique_ptr<TTableCursor> FCursor;
    const TReadAheadCursor* FReadAhead = nullptr; // FCursor, when it reads ahead
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TIndexDef> FIndexDefs;
    int64_t FRecordNumber = 0;
};

} // namespace tabscribe
