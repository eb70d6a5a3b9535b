/*
 * Builds a connection string from an alias, finds a password for it and holds the resulting ODBC
 * connection. The constructor does all of this: AliasConnectionString checks the alias, and the
 * password then comes from an environment variable or the login prompt, unless an attempt without
 * one succeeds. Connect makes each attempt on a fresh handle. A finished object is therefore
 * connected, and NewStatement and the information methods rely on that. What the driver does not
 * answer comes back as an empty text or 0, not as an exception.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/odbc/LoginPrompt.h"
#include "platform/odbc/OdbcSecrets.h"
#include "platform/odbc/OdbcText.h"

#include <cstdlib>
#include <algorithm>
#include <optional>

namespace tabscribe {

namespace {

// The driver's way of saying that the login was refused or is missing.
bool NeedsLogin(const std::vector<TOdbcDiagnostic>& diagnostics)
{
    for (const auto& d : diagnostics) {
        // SQLSTATE class 28 stands for a refused authorization, so the first two characters are
        // enough ("28000").
        if (d.State.rfind("28", 0) == 0)
            return true;
        // Some drivers report a refused login under a general state such as HY000 and say so only
        // in the text.
        const std::string upper = UpperCaseAtoZ(d.Message);
        if (upper.find("PASSWORD") != std::string::npos || upper.find("ACCESS DENIED") != std::string::npos)
            return true;
    }
    return false;
}

std::string WithPassword(const std::string& connect, const std::string& password)
{
    std::string text = connect;
    // Without the separator the new key would become part of the last value: "DSN=shop" has to
    // turn into "DSN=shop;PWD=...".
    if (!text.empty() && text.back() != ';')
        text += ';';
    return text + "PWD=" + ConnectionValue(password) + ";";
}

std::string WithUser(std::string connect, const std::string& user)
{
    if (user.empty())
        return connect;
    if (!connect.empty() && connect.back() != ';')
        connect += ';';
    return connect + "UID=" + ConnectionValue(user) + ";";
}

} // namespace

std::string AliasConnectionString(const TAliasDefinition& alias)
{
    const std::string dsn = alias.Key("DSN");
    const std::string connect = alias.Key("CONNECT");
    if (!alias.Key("PWD").empty() || !alias.Key("PASSWORD").empty())
        throw EDatabaseError("a password is never kept in the alias file: remove its PWD/PASSWORD key and name an "
                             "environment variable in PASSWORD_ENV= (or set LOGIN=PROMPT)");
    // The two tests are equal both when neither key is given and when both are, so one comparison
    // refuses either case.
    if (dsn.empty() == connect.empty())
        throw EDatabaseError("an ODBC alias needs DSN=<data source> or CONNECT=<connection string> (one of them)");
    if (ConnectionStringHasPassword(connect))
        throw EDatabaseError("CONNECT= holds a password (PWD=): a password is never kept in the alias file; "
                             "name an environment variable in PASSWORD_ENV= instead (or set LOGIN=PROMPT)");
    return WithUser(dsn.empty() ? connect : "DSN=" + ConnectionValue(dsn) + ";", alias.Key("USER"));
}

TOdbcConnection::TOdbcConnection(const TAliasDefinition& alias) : FAlias(alias.Name)
{
    std::string connect = AliasConnectionString(alias);
    FEnvironment = TOdbcHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    // The version has to be set before a connection handle is allocated from the environment. ODBC
    // passes this integer in the pointer argument itself, hence the cast.
    CheckOdbc(SQLSetEnvAttr(FEnvironment.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              FEnvironment, "cannot ask for ODBC 3");

    const std::string user = alias.Key("USER");
    const std::string variable = alias.Key("PASSWORD_ENV");
    const bool promptFirst = SameText(alias.Key("LOGIN"), "PROMPT");
    // Unset and empty differ here: a variable set to an empty text is still used as the password,
    // while an unset one leads on to the prompt.
    std::optional<std::string> password;
    if (!variable.empty()) {
        if (const char* value = std::getenv(variable.c_str()))
            password = value;
        else if (!LoginPrompt())
            throw EDatabaseError("no password: the environment variable " + variable
                                 + " named by PASSWORD_ENV= is not set, and no login can be asked for here "
                                   "(set the variable, or run from a terminal)");
    }
    // A password from the environment also wins over LOGIN=PROMPT, and if it is refused the
    // exception leaves the constructor without a prompt.
    if (password) {
        Connect(WithPassword(connect, *password));
        return;
    }

    std::string reason = "The alias asks for a login.";
    if (!promptFirst) {
        const std::vector<TOdbcDiagnostic> failure = [&] {
            try {
                Connect(connect);
                return std::vector<TOdbcDiagnostic>{};
            } catch (const EDatabaseError&) {
                // Connect stores the handle in FConnection before it tries to connect, so the
                // driver's records can still be read after the exception.
                return ReadDiagnostics(FConnection);
            }
        }();
        // The flag decides, not the list: a failed attempt may leave no diagnostics and so return
        // an empty list too.
        if (FConnected)
            return;
        if (!NeedsLogin(failure) || !LoginPrompt())
            throw EDatabaseError("cannot connect to the ODBC data source: "
                                 + DescribeDiagnostics(failure)
                                 + (NeedsLogin(failure)
                                        ? " (no password: name the environment variable holding it in PASSWORD_ENV=,"
                                          " or run from a terminal to be asked for it)"
                                        : ""));
        reason = "The data source asks for a password.";
    }
    if (!LoginPrompt())
        throw EDatabaseError("no password: the alias asks for a login (LOGIN=PROMPT) but no "
                             "login can be asked for here; run from a terminal, or name the environment variable "
                             "holding the password in PASSWORD_ENV=");
    const std::optional<TLogin> login = LoginPrompt()(TLoginRequest{FAlias, user, reason});
    if (!login)
        throw EAbort();
    // For another user the string is built anew, because ODBC takes the first of repeated
    // keywords: a second UID= appended after the alias's own would have no effect.
    const std::string base = login->User == user ? connect : AliasConnectionString([&] {
        TAliasDefinition changed = alias;
        for (auto& [key, value] : changed.Keys)
            if (SameText(key, "USER"))
                value = login->User;
        // Reached with an empty USER only when the alias has no such key, since the loop has
        // already filled an existing one.
        if (changed.Key("USER").empty() && !login->User.empty())
            changed.Keys.emplace_back("USER", login->User);
        return changed;
    }());
    Connect(WithPassword(base, login->Password));
}

TOdbcConnection::~TOdbcConnection()
{
    // A connection must be closed before its handle is freed. The members then go in reverse order
    // of declaration, the connection before its environment, as ODBC requires.
    if (FConnected)
        SQLDisconnect(FConnection.get());
}

void TOdbcConnection::Connect(const std::string& connect)
{
    // The assignment frees the handle of an earlier failed attempt.
    FConnection = TOdbcHandle(SQL_HANDLE_DBC, FEnvironment.get());
    TWideText wide = ToWide(connect);
    // SQL_DRIVER_NOPROMPT keeps the driver from opening a dialog of its own; missing details make
    // the call fail, and the constructor decides whether to ask.
    const SQLRETURN rc
        = SQLDriverConnectW(FConnection.get(), nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size()), nullptr, 0,
                            nullptr, SQL_DRIVER_NOPROMPT);
    // The wide copy may hold the password. It is overwritten before CheckOdbc, whose exception
    // would skip this step.
    std::fill(wide.begin(), wide.end(), SQLWCHAR(0));
    CheckOdbc(rc, FConnection, "cannot connect to the ODBC data source");
    FConnected = true;
}

TOdbcHandle TOdbcConnection::NewStatement() const
{
    // The caller owns the statement and must release it before this connection ends, as
    // disconnecting frees the statements under it.
    return TOdbcHandle(SQL_HANDLE_STMT, FConnection.get());
}

std::string TOdbcConnection::InfoText(SQLUSMALLINT info) const
{
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetInfoW(FConnection.get(), info, buffer, sizeof buffer, &length)))
        return {};
    // The length is in bytes and tells the full size even when the text was cut. With two-byte
    // units, 20 bytes give 10 characters; 255 is what the buffer holds besides its terminator.
    return FromWide(buffer,
                    std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)) / sizeof(SQLWCHAR), 255));
}

std::string TOdbcConnection::CurrentCatalog() const
{
    if (InfoNumber(SQL_CATALOG_USAGE) == 0)
        return {};
    SQLWCHAR buffer[256] = {};
    SQLINTEGER length = 0;
    if (!Succeeded(SQLGetConnectAttrW(FConnection.get(), SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length))
        || length <= 0)
        return {};
    return FromWide(buffer, std::min<size_t>(static_cast<size_t>(length) / sizeof(SQLWCHAR), 255));
}

SQLUINTEGER TOdbcConnection::InfoNumber(SQLUSMALLINT info) const
{
    // Only for items answered with a 32-bit number. A failed call and a true 0 look alike, which
    // suits callers that read 0 as "not supported".
    SQLUINTEGER value = 0;
    if (!Succeeded(SQLGetInfoW(FConnection.get(), info, &value, sizeof value, nullptr)))
        return 0;
    return value;
}

} // namespace tabscribe
