#pragma once
// One table of an alias, opened by name: its field and index definitions,
// its fields and its records. The export run opens one TTable for each
// table of each section and lets it go when the table is written.

#include "format/RegionalSettings.h"
#include "platform/Driver.h"
#include "session/ReadSlot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

class TReadAhead;
class TSession;
class TTable;

// How a run opens a table beyond its name.
struct TTableOpening {
    std::string RowFilter;                // a condition in the source's SQL; empty: every record
    std::vector<std::string> IgnoreLines; // the ignore list: a "-" entry leaves its field out (FieldsLeftOut.h)
    bool View = false;                    // a view of the source, read as a table of its rows
};

// A field of the open table, bound to the current record.
class TField {
public:
    TField(const TTable& table, size_t index) : FTable(&table), FIndex(index) {}
    const std::string& FieldName() const;
    TFieldType DataType() const;
    bool IsNull() const;
    bool IsBlob() const { return IsBlobType(DataType()); }
    // The value of the current record; refused (std::logic_error) while
    // the table is read ahead: its values come as slots (TTable::Slot).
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
    // The table keeps a copy of the regional settings, which a reading
    // thread may share (SharedRegional).
    TTable(TSession& session, const TRegionalSettings& regional);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // Names can change only while the table is closed.
    void SetDatabaseName(const std::string& alias);
    void SetTableName(const std::string& name);
    const std::string& DatabaseName() const { return FDatabaseName; }
    const std::string& TableName() const { return FTableName; }
    // What the next Open applies; can change only while the table is closed.
    void SetOpening(TTableOpening opening);
    const TTableOpening& Opening() const { return FOpening; }
    // The fields the open table was opened without, in field order.
    const std::vector<std::string>& FieldsLeftOut() const { return FFieldsLeftOut; }

    bool Active() const { return FCursor != nullptr || FReadAhead != nullptr; }
    void SetActive(bool active);
    void Open();
    void Close();

    // Re-read the definitions of the open table; refused (std::logic_error)
    // while it is read ahead, as are RecordCount and the values of TField.
    void UpdateFieldDefs();
    void UpdateIndexDefs();
    const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
    const std::vector<TIndexDef>& IndexDefs() const { return FIndexDefs; }
    // What the driver left out of the table's schema (UpdateFieldDefs reads it).
    const std::vector<std::string>& SchemaRemarks() const { return FSchemaRemarks; }
    // What the source says the table holds (UpdateFieldDefs reads it).
    const std::string& Description() const { return FDescription; }

    // The fields named in a ";"-separated list, each name matched without
    // regard to case, in list order: as it stands when a field is named so
    // (a name may hold ";" or blanks at its ends), else trimmed. Throws
    // EDatabaseError "Field 'X' not found" on a name that is no field.
    std::vector<TField> GetFieldList(const std::string& fieldNames) const;
    // The field named exactly so, letter case ignored; -1 when there is none.
    int FieldIndexOf(const std::string& name) const;
    TField FieldByName(const std::string& name) const;
    TField Field(size_t index) const { return TField(*this, index); }

    // check is called now and then while a source counts by a query; it
    // throws to stop the count.
    int64_t RecordCount(const std::function<void()>& check = {});
    // Only these fields' values will be asked for from the next First() on
    // (TTableCursor::ReadFields); call it before ReadAhead.
    void ReadFields(const std::vector<size_t>& fields);
    // From here until the table is closed, its records are read on a
    // second thread, which owns the driver's cursor, while the caller works
    // on the ones already read (session/ReadAhead.h); only the
    // slots of these fields can be asked for. With a preparer, that thread
    // also makes the caller's text of values, as the mode says.
    void ReadAhead(const std::vector<size_t>& fields, TValuePreparer preparer = {},
                   TPrepareMode mode = TPrepareMode::WhenBehind);
    bool ReadsAhead() const { return FReadAhead != nullptr; }
    // The field's value in the current record, or, when the table is read
    // ahead, the text the reading thread made of it.
    TReadSlot Slot(size_t index) const;
    // What the driver says of the code page of the table's texts; for a
    // table read ahead, once its records are read (else std::logic_error).
    TTextSource TextSource() const;
    void First();
    void Next();
    bool Eof() const;
    // 1 for the first record; for messages.
    int64_t RecordNumber() const { return FRecordNumber; }

    const TRegionalSettings& Regional() const { return *FRegional; }
    const std::shared_ptr<const TRegionalSettings>& SharedRegional() const { return FRegional; }
    const TFieldValue& ValueAt(size_t index) const;

private:
    TTableCursor& Cursor() const;
    std::string NoMemoryMessage(size_t index) const;

    TSession* FSession;
    std::shared_ptr<const TRegionalSettings> FRegional;
    std::string FDatabaseName;
    std::string FTableName;
    TTableOpening FOpening;
    std::vector<std::string> FFieldsLeftOut;
    std::unique_ptr<TTableCursor> FCursor;  // the driver's cursor, while this thread moves it
    std::unique_ptr<TReadAhead> FReadAhead; // the reader that owns it, while the table is read ahead
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TIndexDef> FIndexDefs;
    std::vector<std::string> FSchemaRemarks;
    std::string FDescription;
    int64_t FRecordNumber = 0;
};

} // namespace tabscribe
