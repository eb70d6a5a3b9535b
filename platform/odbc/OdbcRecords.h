#pragma once
// The records of one table through one forward-only SELECT. Columns of a
// fixed size are bound; a table of such columns only is fetched in blocks of
// 1,000 rows (row-array binding). Long columns (memos, blobs, long texts,
// unknown types) come last in the select list and are read in pieces with
// SQLGetData, one row a fetch. Values are delivered
// as the field types promise (see OdbcTypeMap.h): integers as int64_t,
// exact numbers as decimal text, texts as UTF-8, bytes as bytes, dates as
// TDateTime to the millisecond, NULL as NULL.

#include "platform/Driver.h"
#include "platform/odbc/OdbcConnection.h"

#include <functional>
#include <string>
#include <vector>

namespace tabscribe {

class TOdbcRecords {
public:
    // selectFrom: the quoted (qualified) table name; quote: the driver's identifier quote.
    TOdbcRecords(const TOdbcConnection& connection, const std::string& selectFrom, const std::string& quote,
                 const std::vector<TFieldDef>& fields, std::vector<bool> guids,
                 std::function<std::string(const std::string&)> context);
    // Moves to the next record; false after the last.
    bool Next();
    const std::vector<TFieldValue>& Values() const { return FValues; }
    int64_t RecordNumber() const { return FRecordNumber; }

private:
    struct TColumn {
        size_t Field; // index into the field definitions
        SQLSMALLINT CType;
        SQLLEN ElementBytes; // bound columns only
        bool Long;
        std::vector<char> Buffer;
        std::vector<SQLLEN> Indicators;
    };
    void Bind();
    bool FetchBlock();
    void LoadRow();
    // Into the record's value, reusing the memory of the text it held.
    void LoadBoundValue(const TColumn& column, size_t row, TFieldValue& value) const;
    TFieldValue LongValue(const TColumn& column, SQLUSMALLINT number);
    [[noreturn]] void FailField(size_t field, const std::string& what) const;

    const TOdbcConnection& FConnection;
    std::vector<TFieldDef> FFields;
    std::vector<bool> FGuids; // per field: an SQL_GUID, written in lower case
    std::function<std::string(const std::string&)> FContext;
    TOdbcHandle FStatement;
    std::vector<TColumn> FColumns; // in select-list order: bound first, then long
    SQLULEN FRowArraySize = 1;
    SQLULEN FRowsFetched = 0;
    SQLULEN FRow = 0; // current row of the block
    bool FHasLong = false;
    bool FEnd = false;
    int64_t FRecordNumber = 0;
    std::vector<TFieldValue> FValues;
};

} // namespace tabscribe
