#include "platform/odbc/OdbcRecords.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/odbc/OdbcText.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tabscribe {

namespace {

constexpr SQLULEN kBlockRows = 1000;
constexpr int kLongestBoundText = 4000; // characters; longer texts are read in pieces
constexpr int kLongestBoundBytes = 8000;
constexpr SQLLEN kPieceBytes = 64 * 1024;

// A text that a driver gives with a bounded length (no memo).
bool IsShortTextType(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

constexpr SQLLEN kDateTimeTextBytes = 64;

// The C type a field is read as, and its bound element size (0: read in pieces).
std::pair<SQLSMALLINT, SQLLEN> ReadForm(const TFieldDef& def, TOdbcRead read)
{
    if ((read == TOdbcRead::Text || read == TOdbcRead::CastText) && IsDateTimeType(def.DataType))
        return {SQL_C_CHAR, kDateTimeTextBytes};
    switch (def.DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return {SQL_C_SBIGINT, sizeof(SQLBIGINT)};
    case ftBoolean:
        return {SQL_C_BIT, sizeof(unsigned char)};
    case ftFloat:
    case ftCurrency:
        return {SQL_C_DOUBLE, sizeof(double)};
    case ftBCD: // without a precision, as long as the value is: in pieces
        return {SQL_C_CHAR, def.Precision > 0 ? def.Precision + 8 : 0};
    case ftDate:
        return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
    case ftTime:
        return {SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)};
    case ftDateTime:
        return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    case ftBytes:
    case ftVarBytes:
        if (def.Size > 0 && def.Size <= kLongestBoundBytes)
            return {SQL_C_BINARY, def.Size};
        return {SQL_C_BINARY, 0};
    default:
        if (IsShortTextType(def.DataType) && def.Size > 0 && def.Size <= kLongestBoundText)
            // Two units per character leave room for surrogate pairs; one more for the NUL.
            return {SQL_C_WCHAR, static_cast<SQLLEN>((2 * def.Size + 1) * sizeof(SQLWCHAR))};
        if (IsBlobType(def.DataType) && def.DataType != ftMemo && def.DataType != ftFmtMemo)
            return {SQL_C_BINARY, 0};
        return {SQL_C_WCHAR, 0}; // memos, long texts, unknown types: the driver's text
    }
}

// The column as the select list names it.
std::string SelectExpression(const std::string& quoted, TOdbcRead read)
{
    switch (read) {
    case TOdbcRead::CastText:
        return "CAST(" + quoted + " AS text)";
    case TOdbcRead::CastNumeric:
        return "CAST(" + quoted + " AS numeric)";
    default:
        return quoted;
    }
}

// Reads `count` digits at text[at]; false when they are not all digits.
bool ReadDigits(std::string_view text, size_t& at, size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

bool ReadChar(std::string_view text, size_t& at, char expected)
{
    if (at >= text.size() || text[at] != expected)
        return false;
    ++at;
    return true;
}

// "hh:mm:ss" and an optional fraction, whose first three digits are the milliseconds.
bool ReadTimeText(std::string_view text, size_t& at, TDateTime& value)
{
    int hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 2, hour) || !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, minute)
        || !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, second))
        return false;
    int ms = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (digits < 3)
                ms = ms * 10 + (text[at] - '0');
            ++digits, ++at;
        }
        if (digits == 0)
            return false;
        for (; digits < 3; ++digits)
            ms *= 10;
    }
    value.Hour = hour, value.Minute = minute, value.Second = second, value.Millisecond = ms;
    return IsValidTime(hour, minute, second, ms);
}

// The value as an empty T (a text, or a decimal's text), keeping the memory
// of the text it held.
template <typename T> T& ReusedText(TFieldValue& value)
{
    if (T* held = std::get_if<T>(&value)) {
        if constexpr (std::is_same_v<T, std::string>)
            held->clear();
        else
            held->Text.clear();
        return *held;
    }
    return value.emplace<T>();
}

// The longest length an element of a bound column holds whole: a text's
// terminator takes room of its own; a value of a fixed-size C type is as
// long as the driver says.
SQLLEN MostBytes(SQLSMALLINT cType, SQLLEN elementBytes)
{
    switch (cType) {
    case SQL_C_WCHAR:
        return elementBytes - SQLLEN(sizeof(SQLWCHAR));
    case SQL_C_CHAR:
        return elementBytes - 1;
    case SQL_C_BINARY:
        return elementBytes;
    default:
        return std::numeric_limits<SQLLEN>::max();
    }
}

// A date, time or timestamp from the driver's text ("2024-02-29",
// "13:14:15.678", "2024-02-29 13:14:15.678+01"; a time zone offset is
// dropped, the value being the session's local time). A text of another
// form, or no valid date or time of day ("4713-01-01 BC", "infinity",
// "-838:59:59"), is kept as it stands. Into the record's value, reusing
// the memory of a text it held.
void DateTimeOfText(TFieldType type, std::string_view text, TFieldValue& out)
{
    TDateTime value{1, 1, 1, 0, 0, 0, 0};
    size_t at = 0;
    bool ok = true;
    if (type != ftTime) {
        int year = 1, month = 1, day = 1;
        ok = ReadDigits(text, at, 4, year) && ReadChar(text, at, '-') && ReadDigits(text, at, 2, month)
            && ReadChar(text, at, '-') && ReadDigits(text, at, 2, day) && IsValidDate(year, month, day);
        value.Year = year, value.Month = month, value.Day = day;
        if (ok && type == ftDateTime && at < text.size())
            ok = (ReadChar(text, at, ' ') || ReadChar(text, at, 'T')) && ReadTimeText(text, at, value);
    } else {
        ok = ReadTimeText(text, at, value);
    }
    if (ok && at < text.size() && type == ftDateTime && (text[at] == '+' || text[at] == '-')) {
        int part;
        size_t zone = at + 1;
        ok = ReadDigits(text, zone, 2, part);
        while (ok && zone < text.size())
            ok = ReadChar(text, zone, ':') && ReadDigits(text, zone, 2, part);
        at = zone;
    }
    if (!ok || at != text.size())
        ReusedText<TUnparsedDateTime>(out).Text.assign(text);
    else
        out = value;
}

// The wide characters a driver delivered: as many as its length says, and
// more up to the terminating NUL within the buffer. MariaDB Connector/ODBC
// counts a character outside the BMP as one unit instead of two, so its
// length falls short by one unit per such character (an emoji).
size_t WideUnits(const char* data, SQLLEN lengthBytes, SQLLEN bufferBytes)
{
    const size_t capacity = static_cast<size_t>(bufferBytes) / sizeof(SQLWCHAR) - 1;
    size_t units = std::min(static_cast<size_t>(lengthBytes) / sizeof(SQLWCHAR), capacity);
    SQLWCHAR unit = 0;
    while (units < capacity && (std::memcpy(&unit, data + units * sizeof(SQLWCHAR), sizeof unit), unit != 0))
        ++units;
    return units;
}

std::string DateTimeText(const SQL_TIMESTAMP_STRUCT& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", static_cast<int>(t.year), t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

TFieldValue DateTimeValue(const SQL_TIMESTAMP_STRUCT& t)
{
    const int ms = static_cast<int>(t.fraction / 1000000);
    if (!IsValidDate(t.year, t.month, t.day) || !IsValidTime(t.hour, t.minute, t.second, ms))
        return TUnparsedDateTime{DateTimeText(t)};
    return TDateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, ms};
}

// "-.5" -> "-0.5", "+1" -> "1": the form of TBcdValue.
bool NormaliseDecimal(std::string& text)
{
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    const size_t digitsStart = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (digitsStart < text.size() && text[digitsStart] == '.')
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(digitsStart), '0');
    return IsDecimalText(text);
}

} // namespace

TOdbcRecords::TLoad TOdbcRecords::LoadOf(SQLSMALLINT cType, const TFieldDef& def, TOdbcRead read)
{
    switch (cType) {
    case SQL_C_SBIGINT:
        return TLoad::Integer;
    case SQL_C_BIT:
        return TLoad::Bit;
    case SQL_C_DOUBLE:
        return TLoad::Double;
    case SQL_C_CHAR:
        return IsDateTimeType(def.DataType) ? TLoad::DateTimeText : TLoad::Decimal;
    case SQL_C_TYPE_DATE:
        return TLoad::Date;
    case SQL_C_TYPE_TIME:
        return TLoad::Time;
    case SQL_C_TYPE_TIMESTAMP:
        return TLoad::Timestamp;
    case SQL_C_BINARY:
        return TLoad::Bytes;
    default:
        return read == TOdbcRead::Guid ? TLoad::Guid : TLoad::Text;
    }
}

TOdbcRecords::TOdbcRecords(const TOdbcConnection& connection, const std::string& selectFrom, const std::string& quote,
                           const std::vector<TFieldDef>& fields, const std::vector<TOdbcRead>& reads,
                           std::vector<bool> wanted, std::function<std::string(const std::string&)> context)
    : FConnection(connection)
    , FFields(fields)
    , FReads(reads)
    , FContext(std::move(context))
    , FStatement(connection.NewStatement())
{
    FReads.resize(FFields.size(), TOdbcRead::Native);
    wanted.resize(FFields.size(), true);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < FFields.size(); ++i) {
            if (!wanted[i])
                continue;
            const auto [cType, bytes] = ReadForm(FFields[i], FReads[i]);
            if ((bytes > 0) != (pass == 0))
                continue;
            TColumn column{i, cType, bytes, bytes == 0, {}, {}};
            column.Load = LoadOf(cType, FFields[i], FReads[i]);
            column.MostBytes = MostBytes(cType, bytes);
            FColumns.push_back(std::move(column));
        }
    }
    FHasLong = FColumns.size() > 0 && FColumns.back().Long;
    // Long columns are read with SQLGetData, one row a fetch: reading them
    // from a block of rows needs SQLSetPos, which not every driver that
    // claims SQL_GD_BLOCK honours (MariaDB Connector/ODBC 3.1 reads the
    // block's last row whatever the position).
    FRowArraySize = FHasLong ? 1 : kBlockRows;
    FValues.resize(FFields.size());
    FFailed.assign(FFields.size(), 0);
    FFailures.resize(FFields.size());

    std::string list;
    for (const auto& column : FColumns)
        list += (list.empty() ? "" : ", ")
            + SelectExpression(QuoteOdbcIdentifier(FFields[column.Field].Name, quote), FReads[column.Field]);
    const std::string sql = "SELECT " + list + " FROM " + selectFrom;
    SQLSetStmtAttr(FStatement.get(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLSetStmtAttr(FStatement.get(), SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    Bind();
    TWideText wide = ToWide(sql);
    CheckOdbc(SQLExecDirectW(FStatement.get(), wide.data(), static_cast<SQLINTEGER>(wide.size())), FStatement,
              FContext("cannot read its records"));
}

void TOdbcRecords::Bind()
{
    if (FRowArraySize > 1) {
        SQLSetStmtAttr(FStatement.get(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
        if (!Succeeded(SQLSetStmtAttr(FStatement.get(), SQL_ATTR_ROW_ARRAY_SIZE,
                                      reinterpret_cast<SQLPOINTER>(FRowArraySize), 0)))
            FRowArraySize = 1;
        // A driver may settle for fewer rows a fetch (01S02); read back what it took.
        SQLULEN taken = FRowArraySize;
        if (Succeeded(SQLGetStmtAttr(FStatement.get(), SQL_ATTR_ROW_ARRAY_SIZE, &taken, 0, nullptr)) && taken >= 1)
            FRowArraySize = taken;
    }
    CheckOdbc(SQLSetStmtAttr(FStatement.get(), SQL_ATTR_ROWS_FETCHED_PTR, &FRowsFetched, 0), FStatement,
              FContext("cannot prepare the reading of its records"));
    FRowStatus.assign(FRowArraySize, SQL_ROW_SUCCESS);
    CheckOdbc(SQLSetStmtAttr(FStatement.get(), SQL_ATTR_ROW_STATUS_PTR, FRowStatus.data(), 0), FStatement,
              FContext("cannot prepare the reading of its records"));
    SQLUSMALLINT number = 0;
    for (auto& column : FColumns) {
        ++number;
        if (column.Long)
            continue;
        // Not cleared: the driver writes each element it delivers, and its indicator says how much.
        column.Buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(column.ElementBytes) * FRowArraySize);
        column.Indicators.assign(FRowArraySize, 0);
        CheckOdbc(SQLBindCol(FStatement.get(), number, column.CType, column.Buffer.get(), column.ElementBytes,
                             column.Indicators.data()),
                  FStatement, FContext("cannot bind field '" + FFields[column.Field].Name + "'"));
    }
}

bool TOdbcRecords::FetchBlock()
{
    FRowsFetched = 0;
    std::fill(FRowStatus.begin(), FRowStatus.end(), SQL_ROW_SUCCESS);
    const SQLRETURN rc = SQLFetch(FStatement.get());
    if (rc == SQL_NO_DATA)
        return false;
    FBlockNotes.clear();
    // An error with rows fetched: some rows of the block are in error (their
    // status says which); the others came.
    if (rc == SQL_SUCCESS_WITH_INFO || (rc == SQL_ERROR && FRowsFetched > 0))
        FBlockNotes = ReadDiagnostics(FStatement);
    else
        CheckOdbc(rc, FStatement, FContext("cannot read record " + std::to_string(FRecordNumber + 1)));
    FRow = 0;
    return FRowsFetched > 0;
}

bool TOdbcRecords::Next()
{
    if (FEnd)
        return false;
    if (FRecordNumber == 0 || FRow + 1 >= FRowsFetched) {
        if (!FetchBlock()) {
            FEnd = true;
            for (auto& value : FValues)
                value = std::monostate{};
            return false;
        }
    } else {
        ++FRow;
    }
    ++FRecordNumber;
    LoadRow();
    return true;
}

std::string TOdbcRecords::RowMessage(size_t row) const
{
    std::vector<TOdbcDiagnostic> notes;
    for (const auto& note : FBlockNotes)
        if (note.Row == static_cast<SQLLEN>(row + 1) || note.Row <= 0)
            notes.push_back(note);
    return DescribeDiagnostics(notes);
}

// Each value is replaced; the values of the previous row are overwritten
// in place, texts keeping their memory. A value that cannot be read keeps
// its failure for Value().
void TOdbcRecords::LoadRow()
{
    std::fill(FFailed.begin(), FFailed.end(), 0);
    const SQLUSMALLINT status = FRowStatus[FRow];
    if (status == SQL_ROW_ERROR) {
        const std::string message = RowMessage(FRow);
        for (const auto& column : FColumns) {
            FValues[column.Field] = std::monostate{};
            FFailed[column.Field] = 1;
            FFailures[column.Field] = FContext("field '" + FFields[column.Field].Name + "' of record "
                                               + std::to_string(FRecordNumber) + " cannot be read: " + message);
        }
        return;
    }
    SQLUSMALLINT number = 0;
    for (const auto& column : FColumns) {
        ++number;
        try {
            if (column.Long)
                LoadLongValue(column, number, FValues[column.Field]);
            else
                LoadBoundValue(column, FRow, FValues[column.Field]);
        } catch (const EDatabaseError& failure) {
            FValues[column.Field] = std::monostate{};
            FFailed[column.Field] = 1;
            FFailures[column.Field] = failure.what();
        }
    }
}

const TFieldValue& TOdbcRecords::Value(size_t field) const
{
    if (FFailed[field])
        throw EDatabaseError(FFailures[field]);
    return FValues[field];
}

void TOdbcRecords::TakeValue(size_t field, TFieldValue& out)
{
    if (FFailed[field])
        throw EDatabaseError(FFailures[field]);
    out.swap(FValues[field]);
}

void TOdbcRecords::FailField(size_t field, const std::string& what) const
{
    throw EDatabaseError(
        FContext("field '" + FFields[field].Name + "' of record " + std::to_string(FRecordNumber) + " " + what));
}

void TOdbcRecords::LoadBoundValue(const TColumn& column, size_t row, TFieldValue& value) const
{
    const SQLLEN indicator = column.Indicators[row];
    if (indicator == SQL_NULL_DATA) {
        value = std::monostate{};
        return;
    }
    const char* data = column.Buffer.get() + static_cast<size_t>(column.ElementBytes) * row;
    if (indicator == SQL_NO_TOTAL || indicator > column.MostBytes) {
        const TFieldDef& def = FFields[column.Field];
        if (IsDateTimeType(def.DataType))
            FailField(column.Field, "holds a value longer than any date or time");
        FailField(column.Field, "is longer than its declared size " + std::to_string(def.Size));
    }
    switch (column.Load) {
    case TLoad::Integer: {
        SQLBIGINT number;
        std::memcpy(&number, data, sizeof number);
        value = static_cast<int64_t>(number);
        return;
    }
    case TLoad::Bit:
        value = *reinterpret_cast<const unsigned char*>(data) != 0;
        return;
    case TLoad::Double: {
        double number;
        std::memcpy(&number, data, sizeof number);
        value = number;
        return;
    }
    case TLoad::DateTimeText:
        DateTimeOfText(FFields[column.Field].DataType, std::string_view(data, static_cast<size_t>(indicator)), value);
        return;
    case TLoad::Decimal: {
        std::string& text = ReusedText<TBcdValue>(value).Text;
        text.assign(data, static_cast<size_t>(indicator));
        if (!NormaliseDecimal(text))
            FailField(column.Field, "holds '" + text + "', which is no decimal number");
        return;
    }
    case TLoad::Date: {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, data, sizeof d);
        value = DateTimeValue(SQL_TIMESTAMP_STRUCT{d.year, d.month, d.day, 0, 0, 0, 0});
        return;
    }
    case TLoad::Time: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        if (!IsValidTime(t.hour, t.minute, t.second, 0))
            FailField(column.Field, "holds a time that is no time of day");
        value = TDateTime{1, 1, 1, t.hour, t.minute, t.second, 0};
        return;
    }
    case TLoad::Timestamp: {
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        value = DateTimeValue(t);
        return;
    }
    case TLoad::Bytes:
        ReusedText<std::string>(value).assign(data, static_cast<size_t>(indicator));
        return;
    case TLoad::Text:
    case TLoad::Guid: { // the elements are whole SQLWCHARs, so each is aligned for them
        std::string& text = ReusedText<std::string>(value);
        TWideToUtf8 converter(text);
        converter.Append(reinterpret_cast<const SQLWCHAR*>(data), WideUnits(data, indicator, column.ElementBytes));
        converter.Finish();
        if (column.Load == TLoad::Guid) // the usual form, whatever case the driver writes
            for (char& c : text)
                if (c >= 'A' && c <= 'F')
                    c = static_cast<char>(c - 'A' + 'a');
        return;
    }
    }
}

// Piece by piece into the value's own text, through one buffer kept for
// the whole read (never cleared: the driver's length says what it wrote).
// An exact number comes as its decimal text.
void TOdbcRecords::LoadLongValue(const TColumn& column, SQLUSMALLINT number, TFieldValue& value)
{
    const bool wide = column.CType == SQL_C_WCHAR;
    const bool decimal = FFields[column.Field].DataType == ftBCD;
    const SQLLEN terminator = wide ? sizeof(SQLWCHAR) : column.CType == SQL_C_CHAR ? 1 : 0;
    if (!FPiece)
        FPiece = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(kPieceBytes));
    char* piece = FPiece.get();
    std::string& text = decimal ? ReusedText<TBcdValue>(value).Text : ReusedText<std::string>(value);
    TWideToUtf8 converter(text);
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(FStatement.get(), number, column.CType, piece, kPieceBytes, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        CheckOdbc(rc, FStatement,
                  FContext("cannot read field '" + FFields[column.Field].Name + "' of record "
                           + std::to_string(FRecordNumber)));
        if (indicator == SQL_NULL_DATA) {
            if (first)
                value = std::monostate{};
            return;
        }
        const SQLLEN room = kPieceBytes - terminator;
        const SQLLEN bytes = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
        if (wide)
            converter.Append(reinterpret_cast<const SQLWCHAR*>(piece), WideUnits(piece, bytes, kPieceBytes));
        else
            text.append(piece, static_cast<size_t>(bytes));
        if (rc == SQL_SUCCESS)
            break;
    }
    converter.Finish();
    if (decimal && !NormaliseDecimal(text))
        FailField(column.Field, "holds '" + text + "', which is no decimal number");
}

} // namespace tabscribe
