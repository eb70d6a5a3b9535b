#pragma once
// The records of one table through one forward-only SELECT. Columns of a
// fixed size are bound; a table of such columns only is fetched in blocks of
// 1,000 rows (row-array binding). Long columns (memos, blobs, long texts,
// unknown types) come last in the select list and are read in pieces with
// SQLGetData, one row a fetch. Values are delivered
// as the field types promise (see OdbcTypeMap.h): integers as int64_t,
// exact numbers as decimal text, texts as UTF-8, bytes as bytes, dates as
// TDateTime to the millisecond, NULL as NULL.
//
// A value that cannot be read fails alone: Value() of that field throws the
// failure, the other values of its record and the records after it come as
// they are. A row the driver marks SQL_ROW_ERROR in a block fails in every
// value, with the driver's message. Only a fetch that fails as a whole
// (nothing of the block arrived) ends the records with a failure.

#include "platform/Driver.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcTypeMap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

class TOdbcRecords {
public:
    // selectFrom: the quoted (qualified) table name; quote: the driver's
    // identifier quote; reads: how each field is fetched; wanted: the fields
    // to fetch (the others are not in the select list, and hold NULL).
    TOdbcRecords(const TOdbcConnection& connection, const std::string& selectFrom, const std::string& quote,
                 const std::vector<TFieldDef>& fields, const std::vector<TOdbcRead>& reads, std::vector<bool> wanted,
                 std::function<std::string(const std::string&)> context);
    // Moves to the next record; false after the last.
    bool Next();
    const std::vector<TFieldValue>& Values() const { return FValues; }
    // The field's value of the current record; throws its failure when it could not be read.
    const TFieldValue& Value(size_t field) const;
    // Value() moved to out, out's old contents taken in exchange (their
    // memory used again at the next record).
    void TakeValue(size_t field, TFieldValue& out);
    int64_t RecordNumber() const { return FRecordNumber; }

private:
    // What a bound column's element becomes, decided once per column.
    enum class TLoad : unsigned char {
        Integer,      // SQL_C_SBIGINT
        Bit,          // SQL_C_BIT
        Double,       // SQL_C_DOUBLE
        Decimal,      // SQL_C_CHAR, an exact number's text
        DateTimeText, // SQL_C_CHAR, a date, time or timestamp as the driver writes it
        Date,         // SQL_C_TYPE_DATE
        Time,         // SQL_C_TYPE_TIME
        Timestamp,    // SQL_C_TYPE_TIMESTAMP
        Bytes,        // SQL_C_BINARY
        Text,         // SQL_C_WCHAR
        Guid,         // SQL_C_WCHAR, hex digits in lower case
    };
    struct TColumn {
        size_t Field; // index into the field definitions
        SQLSMALLINT CType;
        SQLLEN ElementBytes; // bound columns only
        bool Long;
        std::unique_ptr<char[]> Buffer;
        std::vector<SQLLEN> Indicators;
        TLoad Load = TLoad::Text; // bound columns only
        SQLLEN MostBytes = 0;     // the longest length an element holds whole (its terminator left out)
    };
    static TLoad LoadOf(SQLSMALLINT cType, const TFieldDef& def, TOdbcRead read);
    void Bind();
    bool FetchBlock();
    void LoadRow();
    // Into the record's value, reusing the memory of the text it held.
    void LoadBoundValue(const TColumn& column, size_t row, TFieldValue& value) const;
    void LoadLongValue(const TColumn& column, SQLUSMALLINT number, TFieldValue& value);
    [[noreturn]] void FailField(size_t field, const std::string& what) const;
    // The driver's message for a row of the block (from 0) in error.
    std::string RowMessage(size_t row) const;

    const TOdbcConnection& FConnection;
    std::vector<TFieldDef> FFields;
    std::vector<TOdbcRead> FReads;
    std::function<std::string(const std::string&)> FContext;
    TOdbcHandle FStatement;
    std::vector<TColumn> FColumns; // in select-list order: bound first, then long
    SQLULEN FRowArraySize = 1;
    SQLULEN FRowsFetched = 0;
    std::vector<SQLUSMALLINT> FRowStatus;
    std::vector<TOdbcDiagnostic> FBlockNotes; // what the driver said of the last fetch
    SQLULEN FRow = 0;                         // current row of the block
    bool FHasLong = false;
    bool FEnd = false;
    int64_t FRecordNumber = 0;
    std::vector<TFieldValue> FValues;
    std::vector<char> FFailed;           // per field: its value of the current record failed
    std::vector<std::string> FFailures;  // the failures' messages
    std::unique_ptr<char[]> FPiece;      // SQLGetData's buffer, kept from value to value
};

} // namespace tabscribe
