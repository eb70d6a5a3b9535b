#pragma once
// One ODBC connection of an alias (DRIVER=ODBC). The alias names the data
// source by DSN= or by a connection string in CONNECT=, the user by USER=;
// the password comes from the environment variable that PASSWORD_ENV= names,
// or from the login prompt (LOGIN=PROMPT, or when the driver asks for one).
// A password is never read from the alias itself: a CONNECT= with PWD= is
// refused.

#include "platform/Driver.h"
#include "platform/odbc/OdbcHandle.h"

#include <string>

namespace tabscribe {

class TOdbcConnection {
public:
    explicit TOdbcConnection(const TAliasDefinition& alias);
    TOdbcConnection(const TOdbcConnection&) = delete;
    TOdbcConnection& operator=(const TOdbcConnection&) = delete;
    ~TOdbcConnection();

    const TOdbcHandle& Handle() const { return FConnection; }
    const std::string& AliasName() const { return FAlias; }
    TOdbcHandle NewStatement() const;

    // SQLGetInfo texts and numbers.
    std::string InfoText(SQLUSMALLINT info) const;
    SQLUINTEGER InfoNumber(SQLUSMALLINT info) const;
    // The connection's current catalog (SQL_ATTR_CURRENT_CATALOG); empty when it has none.
    std::string CurrentCatalog() const;

private:
    void Connect(const std::string& connect);
    std::string FAlias;
    TOdbcHandle FEnvironment;
    TOdbcHandle FConnection;
    bool FConnected = false;
};

// The connection string of an alias without its password: DSN= or CONNECT=,
// then UID= from USER=. Throws EDatabaseError for an alias that names no
// data source or that holds a password.
std::string AliasConnectionString(const TAliasDefinition& alias);

} // namespace tabscribe
