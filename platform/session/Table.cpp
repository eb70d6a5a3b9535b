/*
 * Presents one table of a session's database as named fields over a cursor that moves record by
 * record. Open fetches the cursor, UpdateFieldDefs must then load the definitions before a field
 * can be found by name, and First and Next move the cursor while a record number is kept for
 * messages. A TField holds just its table and an index, so it reads whatever record is current and
 * must not outlive the table. ReadAhead wraps the cursor in one that reads on a second thread, and
 * later calls go through that wrapper.
 */
#include "platform/session/Table.h"

#include "format/ValueText.h"
#include "platform/Errors.h"
#include "platform/session/Session.h"
#include "platform/Text.h"

#include <new>

namespace tabscribe {

namespace {

// Strips every character up to and including the space at both ends, so tabs and line breaks go
// too. The cast to unsigned char keeps UTF-8 bytes from 0x80 up from counting as negative and
// being trimmed.
std::string TrimBlanks(const std::string& text)
{
    size_t first = 0, last = text.size();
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
    // The index is not checked against the definitions, so they must have been loaded by
    // UpdateFieldDefs.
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
    if (IsNull())
        return {};
    try {
        return ValueText(DataType(), Value(), FTable->Regional());
    } catch (const EConvertError& e) {
        // A conversion error knows just the value; table, field and record are added here so that
        // the message can be traced to its place.
        throw EDatabaseError("Table '" + FTable->TableName() + "', field '" + FieldName() + "', record "
                             + std::to_string(FTable->RecordNumber()) + ": " + e.what());
    }
}

bool TField::AsBoolean() const
{
    const TFieldValue& value = Value();
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag;
    // Integer fields serve as flags: 0 is false and any other number true. A null is neither type
    // and ends in the exception.
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return *number != 0;
    throw EDatabaseError("Table '" + FTable->TableName() + "', field '" + FieldName() + "': not a boolean value");
}

TDateTime TField::AsDateTime() const
{
    if (const TDateTime* value = std::get_if<TDateTime>(&Value()))
        return *value;
    // AsString gives "" for a null, so a null is reported as '' here.
    throw EConvertError("'" + AsString() + "' is not a valid date and time");
}

const TRegionalSettings& TField::Regional() const
{
    return FTable->Regional();
}

// ---- TTable ----

TTable::TTable(TSession& session, const TRegionalSettings& regional) : FSession(&session), FRegional(&regional) {}

TTable::~TTable() = default;

void TTable::SetDatabaseName(const std::string& alias)
{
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
    // The definitions are not read here. If the database or table cannot be opened, FCursor stays
    // null and the table counts as closed.
    FCursor = FSession->Database(FDatabaseName).OpenTable(FTableName);
    FReadAhead = nullptr;
    FRecordNumber = 0;
}

void TTable::Close()
{
    // FReadAhead points into the object FCursor owns, so it is cleared before that object is
    // destroyed.
    FReadAhead = nullptr;
    FCursor.reset();
    FFieldDefs.clear();
    FIndexDefs.clear();
    FRecordNumber = 0;
}

TTableCursor& TTable::Cursor() const
{
    if (!FCursor)
        throw EDatabaseError("Table '" + FTableName + "' is not open");
    return *FCursor;
}

void TTable::UpdateFieldDefs()
{
    FFieldDefs = Cursor().FieldDefs();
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
    // Just the name asked for is trimmed, so a field whose own name has blanks at its ends is
    // found by the exact search above alone.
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
        // With the fields "A;B" and "C", the list "A;B;C" tries "A", "A;B" and "A;B;C"; the second
        // matches, so end becomes 3 and the next name starts at 4 with "C". The search goes on
        // after a match because a longer one wins.
        for (size_t candidate = end;; candidate = nextSeparator(candidate + 1)) {
            if (FieldIndexOf(fieldNames.substr(start, candidate - start)) >= 0)
                end = candidate;
            if (candidate >= fieldNames.size())
                break;
        }
        fields.push_back(FieldByName(fieldNames.substr(start, end - start)));
        // Steps over the separator. A ";" at the very end therefore adds no empty name, while an
        // empty piece in the middle is looked up like any other.
        start = end + 1;
    }
    return fields;
}

int64_t TTable::RecordCount()
{
    return Cursor().RecordCount();
}

void TTable::ReadFields(const std::vector<size_t>& fields)
{
    Cursor().ReadFields(fields);
}

void TTable::ReadAhead(const std::vector<size_t>& fields, TValuePreparer preparer)
{
    // Called for its exception alone: a closed table must fail before its null cursor is moved
    // into the wrapper.
    Cursor(); // the table is open
    auto ahead = std::make_unique<TReadAheadCursor>(std::move(FCursor), fields, std::move(preparer));
    // The typed pointer is kept because PreparedText is no part of TTableCursor; ownership goes to
    // FCursor on the next line.
    FReadAhead = ahead.get();
    FCursor = std::move(ahead);
}

const std::string* TTable::PreparedText(size_t index) const
{
    return FReadAhead ? FReadAhead->PreparedText(index) : nullptr;
}

void TTable::First()
{
    Cursor().First();
    // An empty table has no record 1, so the number stays 0.
    FRecordNumber = Cursor().Eof() ? 0 : 1;
}

void TTable::Next()
{
    Cursor().Next();
    // At the end the number stays that of the last record.
    if (!Cursor().Eof())
        ++FRecordNumber;
}

bool TTable::Eof() const
{
    return Cursor().Eof();
}

const TFieldValue& TTable::ValueAt(size_t index) const
{
    try {
        // The reference belongs to the cursor; a caller that needs the value after moving on must
        // copy it.
        return Cursor().Value(index);
    } catch (const std::bad_alloc&) {
        // A value bigger than the memory left: say which one it was.
        const std::string field = index < FFieldDefs.size() ? FFieldDefs[index].Name : std::to_string(index + 1);
        throw EDatabaseError("Table '" + FTableName + "', field '" + field + "', record "
                             + std::to_string(FRecordNumber) + ": not enough memory for the value");
    }
}

} // namespace tabscribe
