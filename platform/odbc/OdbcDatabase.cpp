#include "platform/odbc/OdbcDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/odbc/OdbcText.h"

#include <algorithm>
#include <filesystem>

namespace tabscribe {

TOdbcDatabase::TOdbcDatabase(const TAliasDefinition& alias)
    : FConnection(std::make_unique<TOdbcConnection>(alias))
    , FSchema(alias.Key("SCHEMA"))
    , FSchemaGiven(!alias.Key("SCHEMA").empty())
{
    const std::string count = alias.Key("COUNT", "YES");
    if (!SameText(count, "YES") && !SameText(count, "NO"))
        throw EDatabaseError("COUNT= must be YES or NO, not '" + count + "'");
    FOptions.Count = SameText(count, "YES");
    FOptions.Quote = FConnection->InfoText(SQL_IDENTIFIER_QUOTE_CHAR);
    FOptions.Escape = FConnection->InfoText(SQL_SEARCH_PATTERN_ESCAPE);
    FOptions.Postgres = FConnection->InfoText(SQL_DBMS_NAME) == "PostgreSQL";
    if (FSchema.empty())
        FSchema = CurrentSchema();
    // Where the data source has catalogs but no schemas (MySQL, MariaDB), the
    // tables are those of the connection's current catalog (its database).
    if (FSchema.empty())
        FCatalog = FConnection->CurrentCatalog();
}

// The schema that unqualified names reach, where the data source has
// schemas and says which one that is; empty otherwise (every schema).
std::string TOdbcDatabase::CurrentSchema()
{
    if (FConnection->InfoNumber(SQL_SCHEMA_USAGE) == 0)
        return {};
    TOdbcHandle statement = FConnection->NewStatement();
    TWideText sql = ToWide("SELECT CURRENT_SCHEMA");
    if (!Succeeded(SQLExecDirectW(statement.get(), sql.data(), static_cast<SQLINTEGER>(sql.size())))
        || !Succeeded(SQLFetch(statement.get())))
        return {};
    return CatalogText(statement, 1).value_or("");
}

std::vector<TOdbcTableName> TOdbcDatabase::ListTables(const char* tableType)
{
    TOdbcHandle statement = FConnection->NewStatement();
    TWideText schema = ToWide(EscapePattern(FSchema, FOptions.Escape));
    TWideText pattern = ToWide("%");
    TWideText type = ToWide(tableType);
    TWideText catalog = ToWide(FCatalog);
    CheckOdbc(SQLTablesW(statement.get(), FCatalog.empty() ? nullptr : catalog.data(),
                         static_cast<SQLSMALLINT>(FCatalog.empty() ? 0 : catalog.size()),
                         FSchema.empty() ? nullptr : schema.data(),
                         static_cast<SQLSMALLINT>(FSchema.empty() ? 0 : schema.size()), pattern.data(),
                         static_cast<SQLSMALLINT>(pattern.size()), type.data(), static_cast<SQLSMALLINT>(type.size())),
              statement, "Alias " + FConnection->AliasName() + ": cannot list its tables");
    // 1 TABLE_CAT, 2 TABLE_SCHEM, 3 TABLE_NAME, 4 TABLE_TYPE.
    std::vector<TOdbcTableName> tables;
    while (Succeeded(SQLFetch(statement.get()))) {
        if (!SameText(CatalogText(statement, 4).value_or(""), tableType))
            continue;
        tables.push_back({CatalogText(statement, 1).value_or(""), CatalogText(statement, 2).value_or(""),
                          CatalogText(statement, 3).value_or("")});
    }
    return tables;
}

std::vector<std::string> TOdbcDatabase::Schemas()
{
    TOdbcHandle statement = FConnection->NewStatement();
    TWideText all = ToWide(SQL_ALL_SCHEMAS), empty;
    std::vector<std::string> schemas;
    if (!Succeeded(SQLTablesW(statement.get(), empty.data(), 0, all.data(), static_cast<SQLSMALLINT>(all.size()),
                              empty.data(), 0, empty.data(), 0)))
        return schemas;
    while (Succeeded(SQLFetch(statement.get())))
        if (auto schema = CatalogText(statement, 2); schema && !schema->empty())
            schemas.push_back(*schema);
    return schemas;
}

// A SCHEMA= that finds no table is a mistake (a schema named in the wrong
// letter case), not an empty source.
std::vector<std::string> TOdbcDatabase::TableNames()
{
    std::vector<std::string> names;
    for (const auto& table : ListTables())
        names.push_back(table.Name);
    if (!names.empty())
        return names;
    const std::string alias = "Alias " + FConnection->AliasName() + ": ";
    if (FSchemaGiven) {
        const std::vector<std::string> schemas = Schemas();
        if (!schemas.empty() && std::find(schemas.begin(), schemas.end(), FSchema) == schemas.end()) {
            std::string list;
            for (const auto& schema : schemas)
                list += (list.empty() ? "" : ", ") + schema;
            throw EDatabaseError(alias + "the data source has no schema '" + FSchema + "' (SCHEMA=); its schemas: "
                                 + list);
        }
    }
    if (FSchemaGiven)
        throw EDatabaseError(alias + "schema '" + FSchema + "' (SCHEMA=) holds no table");
    return names;
}

std::vector<std::string> TOdbcDatabase::ViewNames()
{
    std::vector<std::string> names;
    for (const auto& view : ListTables("VIEW"))
        names.push_back(view.Name);
    return names;
}

std::unique_ptr<TTableCursor> TOdbcDatabase::OpenTable(const std::string& tableName)
{
    return OpenFilteredTable(tableName, {});
}

std::unique_ptr<TTableCursor> TOdbcDatabase::OpenFilteredTable(const std::string& tableName,
                                                               const std::string& condition)
{
    TOdbcTableOptions options = FOptions;
    options.RowFilter = condition;
    for (const char* type : {"TABLE", "VIEW"})
        for (const auto& table : ListTables(type))
            if (table.Name == tableName)
                return std::make_unique<TOdbcTable>(*FConnection, table, options);
    throw EDatabaseError("Alias " + FConnection->AliasName() + ": table '" + tableName + "' not found");
}

std::vector<std::filesystem::path> TOdbcDatabase::SourceFiles()
{
    const std::string name = FConnection->InfoText(SQL_DATABASE_NAME);
    std::error_code error;
    if (name.empty() || !std::filesystem::is_regular_file(name, error))
        return {};
    // With the files SQLite keeps beside it, which hold committed rows.
    return {name, name + "-journal", name + "-wal", name + "-shm"};
}

} // namespace tabscribe
