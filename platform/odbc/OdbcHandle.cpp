/*
 * Owns ODBC handles and turns the driver's diagnostic records into text. A handle has one owner:
 * moving empties the source, and Release frees whatever is held. CheckOdbc is the usual way from a
 * failed call to an exception; it reads the records through ReadDiagnostics and joins them with
 * DescribeDiagnostics, so it must run before another call on the same handle replaces them.
 */
#include "platform/odbc/OdbcHandle.h"

#include "platform/Errors.h"
#include "platform/odbc/OdbcSecrets.h"
#include "platform/odbc/OdbcText.h"

#include <algorithm>
#include <utility>

namespace tabscribe {

TOdbcHandle::TOdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : FType(type)
{
    if (!Succeeded(SQLAllocHandle(type, parent, &FHandle))) {
        FHandle = SQL_NULL_HANDLE;
        throw EDatabaseError(type == SQL_HANDLE_ENV ? "Cannot start the ODBC driver manager (unixODBC)"
                                                    : "The ODBC driver cannot allocate a handle");
    }
}

TOdbcHandle::~TOdbcHandle()
{
    Release();
}

TOdbcHandle::TOdbcHandle(TOdbcHandle&& other) noexcept
    : FType(other.FType)
    , FHandle(std::exchange(other.FHandle, nullptr))
{
}

TOdbcHandle& TOdbcHandle::operator=(TOdbcHandle&& other) noexcept
{
    if (this != &other) {
        // The old handle is freed first, or it would leak; the self-assignment test keeps this
        // from freeing the handle about to be taken over.
        Release();
        FType = other.FType;
        FHandle = std::exchange(other.FHandle, nullptr);
    }
    return *this;
}

void TOdbcHandle::Release() noexcept
{
    if (FHandle == SQL_NULL_HANDLE)
        return;
    if (FType == SQL_HANDLE_STMT)
        SQLFreeStmt(FHandle, SQL_CLOSE);
    SQLFreeHandle(FType, FHandle);
    // Makes a second call harmless, such as the destructor's after a move.
    FHandle = SQL_NULL_HANDLE;
}

std::vector<TOdbcDiagnostic> ReadDiagnostics(const TOdbcHandle& handle)
{
    std::vector<TOdbcDiagnostic> diagnostics;
    if (handle.get() == SQL_NULL_HANDLE)
        return diagnostics;
    // Records count from 1, and the loop ends at the first one that cannot be read. The limit of
    // 20 bounds it for any driver.
    for (SQLSMALLINT record = 1; record <= 20; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLRETURN rc = SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        // The length counts characters without the terminator, so 1024 units hold at most 1023. A
        // message of 1500 is cut the first time and read again into 1501.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!Succeeded(rc))
            break;
        const size_t units = std::min(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), message.size());
        std::string text = FromWide(message.data(), units);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        SQLLEN row = 0;
        // Only statements have row numbers. ODBC uses negative values for "no row" and "unknown";
        // these and a failed query all become 0.
        if (handle.type() != SQL_HANDLE_STMT
            || !Succeeded(SQLGetDiagFieldW(handle.type(), handle.get(), record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr))
            || row < 0)
            row = 0;
        // A driver may quote parts of the connection string in its message, so the text is
        // scrubbed before it is stored.
        diagnostics.push_back({FromWide(state, 5), ScrubSecrets(text), row});
    }
    return diagnostics;
}

std::string DescribeDiagnostics(const std::vector<TOdbcDiagnostic>& diagnostics)
{
    if (diagnostics.empty())
        return "the ODBC driver gave no diagnostics";
    std::string text;
    for (const auto& diagnostic : diagnostics)
        text += (text.empty() ? "" : "; ") + ("SQLSTATE " + diagnostic.State + ": " + diagnostic.Message);
    return text;
}

void CheckOdbc(SQLRETURN rc, const TOdbcHandle& handle, const std::string& context)
{
    if (Succeeded(rc))
        return;
    // An invalid handle has no records to read, so this case gets a fixed text.
    if (rc == SQL_INVALID_HANDLE)
        throw EDatabaseError(context + ": invalid ODBC handle");
    throw EDatabaseError(ScrubSecrets(context) + ": " + DescribeDiagnostics(ReadDiagnostics(handle)));
}

} // namespace tabscribe
