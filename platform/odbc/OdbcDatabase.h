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
//   TABLES=, EXCLUDE_TABLES=  which tables to export, as for every alias
//                  (export/TableChoice.h)
//   COUNT=NO       no SELECT COUNT(*) per table (progress without a maximum)
// Tables of type TABLE are listed (no system tables), in the order
// SQLTables gives them (by catalog, schema and name); views (type VIEW)
// separately, for a run that exports their rows.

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
    std::vector<std::string> ViewNames() override;
    bool TakesRowFilter() const override { return true; }
    std::unique_ptr<TTableCursor> OpenFilteredTable(const std::string& tableName,
                                                    const std::string& condition) override;
    // The database file, where the driver names one as its database (the
    // SQLite driver does): a server's data source has none.
    std::vector<std::filesystem::path> SourceFiles() override;
    // From SQLForeignKeys. A parent table of another schema or catalog is
    // named "schema.table", which no table of the alias is.
    std::vector<TForeignKeyDef> ForeignKeys(const std::string& tableName) override;

private:
    // The tables, or the views, of the schema.
    std::vector<TOdbcTableName> ListTables(const char* type = "TABLE");
    std::string CurrentSchema();
    // Every schema of the data source, for a message.
    std::vector<std::string> Schemas();

    std::unique_ptr<TOdbcConnection> FConnection;
    // The tables as ForeignKeys first listed them, so that a run through
    // every table lists them once.
    std::optional<std::vector<TOdbcTableName>> FKeyTables;
    std::string FSchema;
    std::string FCatalog;
    bool FSchemaGiven = false;
    TOdbcTableOptions FOptions;
};

} // namespace tabscribe
