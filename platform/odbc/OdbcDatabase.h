#pragma once
// The ODBC driver (DRIVER=ODBC): the tables of one schema of a data source
// that unixODBC opens. Keys of the alias:
//   DSN=           a data source of odbc.ini, or
//   CONNECT=       a connection string (without a password)
//   USER=          the user name
//   PASSWORD_ENV=  the environment variable that holds the password
//   LOGIN=PROMPT   ask for user and password before connecting
//   SCHEMA=        whose tables to list; default: the connection's current schema
//                  (where there are no schemas: the current catalog, e.g. the MySQL database)
//   TABLES=        a LIKE pattern the table names must match (default: all)
//   COUNT=NO       no SELECT COUNT(*) per table (progress without a maximum)
// Only tables of type TABLE are listed (no views, no system tables), in the
// order SQLTables gives them (by catalog, schema and name).

#include "platform/Driver.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcTable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabscribe {

class TOdbcDatabase final : public TDatabaseDriver {
public:
    explicit TOdbcDatabase(const TAliasDefinition& alias);
    std::vector<std::string> TableNames() override;
    std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) override;
    // The database file, where the driver names one as its database (the
    // SQLite driver does): a server's data source has none.
    std::vector<std::filesystem::path> SourceFiles() override;
    // From SQLForeignKeys. A parent table of another schema or catalog is
    // named "schema.table", which no table of the alias is.
    std::vector<TForeignKeyDef> ForeignKeys(const std::string& tableName) override;

private:
    std::vector<TOdbcTableName> ListTables();
    std::string CurrentSchema();
    // Every schema of the data source, for a message.
    std::vector<std::string> Schemas();

    std::unique_ptr<TOdbcConnection> FConnection;
    // The tables as ForeignKeys first listed them, so that a run through
    // every table lists them once.
    std::optional<std::vector<TOdbcTableName>> FKeyTables;
    std::string FSchema;
    std::string FCatalog;
    std::string FPattern;
    bool FSchemaGiven = false;
    TOdbcTableOptions FOptions;
};

} // namespace tabscribe
