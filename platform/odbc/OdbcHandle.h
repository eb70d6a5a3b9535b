#pragma once
// Owned ODBC handles (environment, connection, statement), each freed by
// its destructor, and the driver's diagnostics as a message a user reads.

#include "platform/odbc/OdbcApi.h"

#include <string>
#include <vector>

namespace tabscribe {

class TOdbcHandle {
public:
    TOdbcHandle() = default;
    TOdbcHandle(SQLSMALLINT type, SQLHANDLE parent); // allocates; throws EDatabaseError
    ~TOdbcHandle();
    TOdbcHandle(TOdbcHandle&& other) noexcept;
    TOdbcHandle& operator=(TOdbcHandle&& other) noexcept;
    TOdbcHandle(const TOdbcHandle&) = delete;
    TOdbcHandle& operator=(const TOdbcHandle&) = delete;

    SQLHANDLE get() const { return FHandle; }
    SQLSMALLINT type() const { return FType; }

private:
    void Release() noexcept;
    SQLSMALLINT FType = 0;
    SQLHANDLE FHandle = SQL_NULL_HANDLE;
};

struct TOdbcDiagnostic {
    std::string State;   // five characters, e.g. "42S02"
    std::string Message; // already scrubbed of passwords
    SQLLEN Row = 0;      // of a statement's fetch: the row of the block it concerns (from 1); 0: none
};

std::vector<TOdbcDiagnostic> ReadDiagnostics(const TOdbcHandle& handle);

// "SQLSTATE 42S02: [unixODBC]... message" for every diagnostic record,
// joined by "; "; "no diagnostics" when the driver gave none.
std::string DescribeDiagnostics(const std::vector<TOdbcDiagnostic>& diagnostics);

inline bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Throws EDatabaseError "<context>: <diagnostics>" unless rc succeeded.
void CheckOdbc(SQLRETURN rc, const TOdbcHandle& handle, const std::string& context);

} // namespace tabscribe
