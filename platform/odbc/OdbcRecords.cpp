#include "platform/odbc/OdbcRecords.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/odbc/OdbcText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tabscribe {

namespace {

constexpr SQLULEN kBlockRows = 1000;
constexpr int kLongestBoundText = 4000; // characters; longer texts are read in pieces
constexpr int kLongestBoundBytes = 8000;
constexpr SQLLEN kPieceBytes = 64 * 1024;

std::string QuoteIdentifier(const std::string& name, const std::string& quote)
{
    if (quote.empty() || quote == " ")
        return name;
    std::string quoted = quote;
    for (char c : name) {
        quoted += c;
        if (quote.size() == 1 && c == quote[0])
            quoted += c;
    }
    return quoted + quote;
}

bool IsTextType(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

// The C type a field is read as, and its bound element size (0: read in pieces).
std::pair<SQLSMALLINT, SQLLEN> ReadForm(const TFieldDef& def)
{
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
    case ftBCD:
        return {SQL_C_CHAR, def.Precision + 8};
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
        if (IsTextType(def.DataType) && def.Size > 0 && def.Size <= kLongestBoundText)
            // Two units per character leave room for surrogate pairs; one more for the NUL.
            return {SQL_C_WCHAR, static_cast<SQLLEN>((2 * def.Size + 1) * sizeof(SQLWCHAR))};
        if (IsBlobType(def.DataType) && def.DataType != ftMemo && def.DataType != ftFmtMemo)
            return {SQL_C_BINARY, 0};
        return {SQL_C_WCHAR, 0}; // memos, long texts, unknown types: the driver's text
    }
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
    bool digit = false, point = false;
    for (size_t i = digitsStart; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digit = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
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

} // namespace

TOdbcRecords::TOdbcRecords(const TOdbcConnection& connection, const std::string& selectFrom, const std::string& quote,
                           const std::vector<TFieldDef>& fields, std::vector<bool> guids,
                           std::function<std::string(const std::string&)> context)
    : FConnection(connection)
    , FFields(fields)
    , FGuids(std::move(guids))
    , FContext(std::move(context))
    , FStatement(connection.NewStatement())
{
    for (size_t i = 0; i < FFields.size(); ++i) {
        const auto [cType, bytes] = ReadForm(FFields[i]);
        if (bytes > 0)
            FColumns.push_back(TColumn{i, cType, bytes, false, {}, {}});
    }
    for (size_t i = 0; i < FFields.size(); ++i) {
        const auto [cType, bytes] = ReadForm(FFields[i]);
        if (bytes == 0)
            FColumns.push_back(TColumn{i, cType, 0, true, {}, {}});
    }
    FHasLong = FColumns.size() > 0 && FColumns.back().Long;
    // Long columns are read with SQLGetData, one row a fetch: reading them
    // from a block of rows needs SQLSetPos, which not every driver that
    // claims SQL_GD_BLOCK honours (MariaDB Connector/ODBC 3.1 reads the
    // block's last row whatever the position).
    FRowArraySize = FHasLong ? 1 : kBlockRows;

    std::string list;
    for (const auto& column : FColumns)
        list += (list.empty() ? "" : ", ") + QuoteIdentifier(FFields[column.Field].Name, quote);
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
    SQLUSMALLINT number = 0;
    for (auto& column : FColumns) {
        ++number;
        if (column.Long)
            continue;
        column.Buffer.assign(static_cast<size_t>(column.ElementBytes) * FRowArraySize, 0);
        column.Indicators.assign(FRowArraySize, 0);
        CheckOdbc(SQLBindCol(FStatement.get(), number, column.CType, column.Buffer.data(), column.ElementBytes,
                             column.Indicators.data()),
                  FStatement, FContext("cannot bind field '" + FFields[column.Field].Name + "'"));
    }
}

bool TOdbcRecords::FetchBlock()
{
    FRowsFetched = 0;
    const SQLRETURN rc = SQLFetch(FStatement.get());
    if (rc == SQL_NO_DATA)
        return false;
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
            FValues.clear();
            return false;
        }
    } else {
        ++FRow;
    }
    ++FRecordNumber;
    LoadRow();
    return true;
}

// Every field has a column, so each value is replaced; the values of the
// previous row are overwritten in place, texts keeping their memory.
void TOdbcRecords::LoadRow()
{
    FValues.resize(FFields.size());
    SQLUSMALLINT number = 0;
    for (const auto& column : FColumns) {
        ++number;
        if (column.Long)
            FValues[column.Field] = LongValue(column, number);
        else
            LoadBoundValue(column, FRow, FValues[column.Field]);
    }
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
    const char* data = column.Buffer.data() + static_cast<size_t>(column.ElementBytes) * row;
    const TFieldDef& def = FFields[column.Field];
    const bool truncated = indicator == SQL_NO_TOTAL
        || (column.CType == SQL_C_WCHAR && indicator > column.ElementBytes - SQLLEN(sizeof(SQLWCHAR)))
        || (column.CType == SQL_C_CHAR && indicator > column.ElementBytes - 1)
        || (column.CType == SQL_C_BINARY && indicator > column.ElementBytes);
    if (truncated)
        FailField(column.Field, "is longer than its declared size " + std::to_string(def.Size));
    switch (column.CType) {
    case SQL_C_SBIGINT: {
        SQLBIGINT number;
        std::memcpy(&number, data, sizeof number);
        value = static_cast<int64_t>(number);
        return;
    }
    case SQL_C_BIT:
        value = *reinterpret_cast<const unsigned char*>(data) != 0;
        return;
    case SQL_C_DOUBLE: {
        double number;
        std::memcpy(&number, data, sizeof number);
        value = number;
        return;
    }
    case SQL_C_CHAR: {
        std::string& text = ReusedText<TBcdValue>(value).Text;
        text.assign(data, static_cast<size_t>(indicator));
        if (!NormaliseDecimal(text))
            FailField(column.Field, "holds '" + text + "', which is no decimal number");
        return;
    }
    case SQL_C_TYPE_DATE: {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, data, sizeof d);
        value = DateTimeValue(SQL_TIMESTAMP_STRUCT{d.year, d.month, d.day, 0, 0, 0, 0});
        return;
    }
    case SQL_C_TYPE_TIME: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        if (!IsValidTime(t.hour, t.minute, t.second, 0))
            FailField(column.Field, "holds a time that is no time of day");
        value = TDateTime{1, 1, 1, t.hour, t.minute, t.second, 0};
        return;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, data, sizeof t);
        value = DateTimeValue(t);
        return;
    }
    case SQL_C_BINARY:
        ReusedText<std::string>(value).assign(data, static_cast<size_t>(indicator));
        return;
    default: { // SQL_C_WCHAR; the elements are whole SQLWCHARs, so each is aligned for them
        std::string& text = ReusedText<std::string>(value);
        TWideToUtf8 converter(text);
        converter.Append(reinterpret_cast<const SQLWCHAR*>(data), WideUnits(data, indicator, column.ElementBytes));
        converter.Finish();
        if (FGuids[column.Field]) // the usual form, whatever case the driver writes
            for (char& c : text)
                if (c >= 'A' && c <= 'F')
                    c = static_cast<char>(c - 'A' + 'a');
        return;
    }
    }
}

TFieldValue TOdbcRecords::LongValue(const TColumn& column, SQLUSMALLINT number)
{
    const bool wide = column.CType == SQL_C_WCHAR;
    const SQLLEN terminator = wide ? sizeof(SQLWCHAR) : 0;
    std::vector<char> piece(static_cast<size_t>(kPieceBytes));
    std::string value;
    TWideToUtf8 converter(value);
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(FStatement.get(), number, column.CType, piece.data(), kPieceBytes, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        CheckOdbc(rc, FStatement,
                  FContext("cannot read field '" + FFields[column.Field].Name + "' of record "
                           + std::to_string(FRecordNumber)));
        if (indicator == SQL_NULL_DATA)
            return first ? TFieldValue{} : TFieldValue{value};
        const SQLLEN room = kPieceBytes - terminator;
        const SQLLEN bytes = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
        if (wide)
            converter.Append(reinterpret_cast<const SQLWCHAR*>(piece.data()),
                             WideUnits(piece.data(), bytes, kPieceBytes));
        else
            value.append(piece.data(), static_cast<size_t>(bytes));
        if (rc == SQL_SUCCESS)
            break;
    }
    converter.Finish();
    return value;
}

} // namespace tabscribe
