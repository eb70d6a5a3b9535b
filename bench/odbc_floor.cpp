// tabscribe-odbc-floor: the driver's own cost of a table. Connects to an
// ODBC data source as tabscribe-cli does, selects every column of one
// table, binds each in the C type its SQL type suggests (integers as
// 64-bit integers, texts as wide characters, exact numbers as text, dates
// and timestamps as their structures), fetches every row in blocks of
// 1,000 through a forward-only read-only cursor, and does nothing with
// the values. What tabscribe-cli spends beyond this is its own work.
//
//     tabscribe-odbc-floor DSN USER TABLE
//
// Prints the number of rows to standard output; exits 1 with the driver's
// message when a call fails.

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr SQLULEN kBlockRows = 1000;

[[noreturn]] void Fail(const char* what, SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::fprintf(stderr, "tabscribe-odbc-floor: %s failed", what);
    SQLCHAR state[6], message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1; handle
         && SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length));
         ++record)
        std::fprintf(stderr, ": [%s] %s", state, message);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

void Check(SQLRETURN rc, const char* what, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc))
        Fail(what, handleType, handle);
}

struct TBound {
    SQLSMALLINT CType;
    SQLLEN ElementBytes;
    std::unique_ptr<char[]> Buffer;
    std::vector<SQLLEN> Indicators;
};

// The C type of an SQL type and the bytes of one element.
std::pair<SQLSMALLINT, SQLLEN> NaturalForm(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits)
{
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return {SQL_C_SBIGINT, sizeof(SQLBIGINT)};
    case SQL_BIT:
        return {SQL_C_BIT, 1};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return {SQL_C_DOUBLE, sizeof(double)};
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return {SQL_C_CHAR, static_cast<SQLLEN>(size) + digits + 8};
    case SQL_TYPE_DATE:
        return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
    case SQL_TYPE_TIME:
        return {SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)};
    case SQL_TYPE_TIMESTAMP:
        return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    default: // texts and anything else: wide characters, two units a character and the NUL
        return {SQL_C_WCHAR, static_cast<SQLLEN>((2 * (size > 0 && size <= 4000 ? size : 4000) + 1) * sizeof(SQLWCHAR))};
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tabscribe-odbc-floor DSN USER TABLE\n");
        return 2;
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), "SQLAllocHandle", SQL_HANDLE_ENV, nullptr);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    Check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), "SQLAllocHandle", SQL_HANDLE_ENV, env);
    std::string connect = std::string("DSN=") + argv[1] + ";UID=" + argv[2] + ";";
    Check(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT),
          "SQLDriverConnect", SQL_HANDLE_DBC, dbc);
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), "SQLAllocHandle", SQL_HANDLE_DBC, dbc);
    SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows), 0),
          "SQLSetStmtAttr(SQL_ATTR_ROW_ARRAY_SIZE)", SQL_HANDLE_STMT, stmt);
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(kBlockRows);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0);
    std::string select = std::string("SELECT * FROM ") + argv[3];
    Check(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(select.data()), SQL_NTS), "SQLExecDirect", SQL_HANDLE_STMT,
          stmt);
    SQLSMALLINT columns = 0;
    Check(SQLNumResultCols(stmt, &columns), "SQLNumResultCols", SQL_HANDLE_STMT, stmt);
    std::vector<TBound> bound(static_cast<size_t>(columns));
    for (SQLUSMALLINT number = 1; number <= columns; ++number) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        Check(SQLDescribeCol(stmt, number, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable),
              "SQLDescribeCol", SQL_HANDLE_STMT, stmt);
        TBound& column = bound[number - 1];
        std::tie(column.CType, column.ElementBytes) = NaturalForm(sqlType, size, digits);
        column.Buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(column.ElementBytes) * kBlockRows);
        column.Indicators.resize(kBlockRows);
        Check(SQLBindCol(stmt, number, column.CType, column.Buffer.get(), column.ElementBytes,
                         column.Indicators.data()),
              "SQLBindCol", SQL_HANDLE_STMT, stmt);
    }
    long long rows = 0;
    for (SQLRETURN rc; (rc = SQLFetch(stmt)) != SQL_NO_DATA;) {
        Check(rc, "SQLFetch", SQL_HANDLE_STMT, stmt);
        rows += static_cast<long long>(fetched);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    std::printf("%lld\n", rows);
    return 0;
}
