/*
 * Opens a table through the session's driver and hands out its records from one of two owners: the
 * cursor itself, or the read-ahead that takes the cursor over. Field objects hold just a table
 * pointer and an index, so a value they give belongs to the table's current record. Opening loads
 * no definitions: UpdateFieldDefs has to run before fields are looked up by name, and both it and
 * ReadFields must come before ReadAhead, after which Cursor() refuses. First, Next and Eof then
 * work the same way over either owner and keep the record number that error messages quote.
 */
#include "session/Table.h"

#include "format/ValueText.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "session/FieldsLeftOut.h"
#include "session/ReadAhead.h"
#include "session/Session.h"

#include <new>
#include <stdexcept>

namespace tabscribe {

namespace {

std::string TrimBlanks(const std::string& text)
{
    size_t first = 0, last = text.size();
    // The cast keeps bytes above 127, as in UTF-8 letters, from turning negative where char is
    // signed and being cut off as blanks. A text of blanks alone moves first up to last and gives
    // an empty result.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

} // namespace

// ---- TField ----

const std::string& TField::FieldName() const
{
    // The index is not checked, so the definitions must be loaded. The reference points into the
    // table's list and ends with the next UpdateFieldDefs or Close.
    return FTable->FieldDefs()[FIndex].Name;
}

TFieldType TField::DataType() const
{
    return FTable->FieldDefs()[FIndex].DataType;
}

const TFieldValue& TField::Value() const
{
    return FTable->ValueAt(FIndex);
}

bool TField::IsNull() const
{
    return IsNullValue(Value());
}

std::string TField::AsString() const
{
    // Null is settled before the try, so an error of this first read passes through unchanged; a
    // failed conversion gains the table, field and record.
    if (IsNull())
        return {};
    try {
        return ValueText(DataType(), Value(), FTable->Regional());
    } catch (const EConvertError& e) {
        throw EDatabaseError("Table '" + FTable->TableName() + "', field '" + FieldName() + "', record "
                             + std::to_string(FTable->RecordNumber()) + ": " + e.what());
    }
}

bool TField::AsBoolean() const
{
    const TFieldValue& value = Value();
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag;
    // Any non-zero integer is true, so -1 and 1 count alike; a text such as "True" ends in the
    // error below.
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return *number != 0;
    throw EDatabaseError("Table '" + FTable->TableName() + "', field '" + FieldName() + "': not a boolean value");
}

TDateTime TField::AsDateTime() const
{
    if (const TDateTime* value = std::get_if<TDateTime>(&Value()))
        return *value;
    // For a null the message reads '' because AsString gives an empty text.
    throw EConvertError("'" + AsString() + "' is not a valid date and time");
}

const TRegionalSettings& TField::Regional() const
{
    return FTable->Regional();
}

// ---- TTable ----

TTable::TTable(TSession& session, const TRegionalSettings& regional)
    : FSession(&session)
    , FRegional(std::make_shared<const TRegionalSettings>(regional))
{
}

// Defined here, where TReadAhead is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
TTable::~TTable() = default;

void TTable::SetDatabaseName(const std::string& alias)
{
    // The name is merely stored; the session looks it up in Open, so a wrong alias shows there and
    // not here.
    if (Active())
        throw EDatabaseError("Cannot change the database of an open table");
    FDatabaseName = alias;
}

void TTable::SetTableName(const std::string& name)
{
    if (Active())
        throw EDatabaseError("Cannot change the name of an open table");
    FTableName = name;
}

void TTable::SetOpening(TTableOpening opening)
{
    if (Active())
        throw EDatabaseError("Cannot change how an open table is opened");
    FOpening = std::move(opening);
}

void TTable::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TTable::Open()
{
    if (Active())
        return;
    TDatabaseDriver& database = FSession->Database(FDatabaseName);
    std::unique_ptr<TTableCursor> cursor = FOpening.RowFilter.empty()
        ? database.OpenTable(FTableName)
        : database.OpenFilteredTable(FTableName, FOpening.RowFilter);
    FFieldsLeftOut = FieldsLeftOutOfTable(cursor->FieldDefs(), FTableName, FOpening.IgnoreLines);
    // The wrapper takes over the driver's cursor, so definitions, values and moves all pass
    // through it from here on.
    if (!FFieldsLeftOut.empty())
        cursor = std::make_unique<TFieldsLeftOutCursor>(std::move(cursor), FFieldsLeftOut);
    // Set last, because Active() turns true with it: when the driver throws above, the table is
    // still closed and Open can be tried again.
    FCursor = std::move(cursor);
    FRecordNumber = 0;
}

// Alias, name and opening stay, so Open can reopen the same table. Closing a closed table does no
// harm.
void TTable::Close()
{
    FReadAhead.reset(); // stops the reading thread, then the cursor goes
    FCursor.reset();
    FFieldsLeftOut.clear();
    FFieldDefs.clear();
    FIndexDefs.clear();
    FRecordNumber = 0;
}

TTableCursor& TTable::Cursor() const
{
    // Tested first because ReadAhead moves FCursor away: the other order would report a table that
    // is read ahead as not open.
    if (FReadAhead)
        throw std::logic_error("Table '" + FTableName + "' is read ahead: its cursor belongs to the reading thread");
    if (!FCursor)
        throw EDatabaseError("Table '" + FTableName + "' is not open");
    return *FCursor;
}

void TTable::UpdateFieldDefs()
{
    FFieldDefs = Cursor().FieldDefs();
    FSchemaRemarks = Cursor().SchemaRemarks();
    FDescription = Cursor().Description();
}

void TTable::UpdateIndexDefs()
{
    FIndexDefs = Cursor().IndexDefs();
}

int TTable::FieldIndexOf(const std::string& name) const
{
    for (size_t i = 0; i < FFieldDefs.size(); ++i)
        if (SameText(FFieldDefs[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

TField TTable::FieldByName(const std::string& name) const
{
    // A name with blanks of its own at either end is found as it is.
    if (const int exact = FieldIndexOf(name); exact >= 0)
        return TField(*this, static_cast<size_t>(exact));
    // Blanks are cut from the wanted name, not from the field names: " Name " finds "Name", but
    // "Name" does not find " Name ".
    const std::string wanted = TrimBlanks(name);
    for (size_t i = 0; i < FFieldDefs.size(); ++i)
        if (SameText(FFieldDefs[i].Name, wanted))
            return TField(*this, i);
    throw EDatabaseError("Table '" + FTableName + "': field '" + wanted + "' not found");
}

std::vector<TField> TTable::GetFieldList(const std::string& fieldNames) const
{
    std::vector<TField> fields;
    const auto nextSeparator = [&fieldNames](size_t from) {
        const size_t at = fieldNames.find(';', from);
        return at == std::string::npos ? fieldNames.size() : at;
    };
    size_t start = 0;
    while (start < fieldNames.size()) {
        // A name may hold ";" itself: the longest run of pieces that names
        // a field exactly is that field; otherwise the first piece is one.
        size_t end = nextSeparator(start);
        // Tries each longer run up to the end of the list and keeps the last hit. With fields
        // "A;B" and "C", the list "A;B;C" fails on "A", hits on "A;B", fails on the whole, and so
        // gives "A;B" and then "C". A ";" at the very end adds nothing, but an empty piece in the
        // middle is looked up as a field name.
        for (size_t candidate = end;; candidate = nextSeparator(candidate + 1)) {
            if (FieldIndexOf(fieldNames.substr(start, candidate - start)) >= 0)
                end = candidate;
            if (candidate >= fieldNames.size())
                break;
        }
        fields.push_back(FieldByName(fieldNames.substr(start, end - start)));
        start = end + 1;
    }
    return fields;
}

int64_t TTable::RecordCount(const std::function<void()>& check)
{
    return Cursor().CountRecords(check);
}

void TTable::ReadFields(const std::vector<size_t>& fields)
{
    Cursor().ReadFields(fields);
}

void TTable::ReadAhead(const std::vector<size_t>& fields, TValuePreparer preparer, TPrepareMode mode)
{
    Cursor(); // the table is open and not yet read ahead
    // FCursor is null after the move; Active() stays true through FReadAhead.
    FReadAhead = std::make_unique<TReadAhead>(std::move(FCursor), fields, std::move(preparer), mode);
}

TTextSource TTable::TextSource() const
{
    if (FReadAhead)
        return FReadAhead->TextSource();
    return FCursor ? FCursor->TextSource() : TTextSource{};
}

void TTable::First()
{
    if (FReadAhead)
        FReadAhead->First();
    else
        Cursor().First();
    // An empty table has record number 0.
    FRecordNumber = Eof() ? 0 : 1;
}

void TTable::Next()
{
    if (FReadAhead)
        FReadAhead->Next();
    else
        Cursor().Next();
    // The number stops at the last record: three records count 1, 2, 3 and stay at 3 at the end.
    if (!Eof())
        ++FRecordNumber;
}

bool TTable::Eof() const
{
    return FReadAhead ? FReadAhead->Eof() : Cursor().Eof();
}

TReadSlot TTable::Slot(size_t index) const
{
    // ValueAt turns a failed allocation into a database error itself, so the try below is needed
    // just for the read-ahead.
    if (!FReadAhead)
        return {.Value = &ValueAt(index)};
    try {
        return FReadAhead->Slot(index);
    } catch (const std::bad_alloc&) {
        throw EDatabaseError(NoMemoryMessage(index));
    }
}

const TFieldValue& TTable::ValueAt(size_t index) const
{
    try {
        return Cursor().Value(index);
    } catch (const std::bad_alloc&) {
        throw EDatabaseError(NoMemoryMessage(index));
    }
}

// A value bigger than the memory left: say which one it was.
std::string TTable::NoMemoryMessage(size_t index) const
{
    // Without loaded definitions the field is named by its position from 1: index 2 gives '3'.
    const std::string field = index < FFieldDefs.size() ? FFieldDefs[index].Name : std::to_string(index + 1);
    return "Table '" + FTableName + "', field '" + field + "', record " + std::to_string(FRecordNumber)
        + ": not enough memory for the value";
}

} // namespace tabscribe
