/*
 * Lists and opens the tables and views of an ODBC data source and reads their foreign keys through
 * the ODBC catalog functions. The constructor connects, asks the driver about its quoting and
 * escape characters and its product, and settles on one schema or, failing that, on the current
 * catalog. ListTables applies this scope, and table names, view names, opening and foreign keys
 * all go through it. Names are compared exactly, and the first listed entry of a name is taken.
 * ForeignKeys keeps the listing of its first call, while each opening lists afresh.
 */
#include "platform/odbc/OdbcDatabase.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/odbc/OdbcText.h"

#include <algorithm>
#include <filesystem>

namespace tabscribe {

// FSchemaGiven is taken from the alias because FSchema may be filled in below with a schema the
// user never named; TableNames complains only about a named one.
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
    // A usage mask of 0 means that no kind of statement accepts a schema name, so there is none to
    // ask for.
    if (FConnection->InfoNumber(SQL_SCHEMA_USAGE) == 0)
        return {};
    TOdbcHandle statement = FConnection->NewStatement();
    TWideText sql = ToWide("SELECT CURRENT_SCHEMA");
    // Not every database knows this statement. A failure is no error here: the empty result makes
    // the constructor fall back to the current catalog.
    if (!Succeeded(SQLExecDirectW(statement.get(), sql.data(), static_cast<SQLINTEGER>(sql.size())))
        || !Succeeded(SQLFetch(statement.get())))
        return {};
    return CatalogText(statement, 1).value_or("");
}

std::vector<TOdbcTableName> TOdbcDatabase::ListTables(const char* tableType)
{
    TOdbcHandle statement = FConnection->NewStatement();
    // SQLTables reads the schema as a search pattern, in which "_" stands for any one character:
    // unescaped, "my_app" would also match "myXapp".
    TWideText schema = ToWide(EscapePattern(FSchema, FOptions.Escape));
    TWideText pattern = ToWide("%");
    TWideText type = ToWide(tableType);
    TWideText catalog = ToWide(FCatalog);
    // A null argument leaves the catalog or schema open, whereas an empty string would ask for
    // tables that have none.
    CheckOdbc(SQLTablesW(statement.get(), FCatalog.empty() ? nullptr : catalog.data(),
                         static_cast<SQLSMALLINT>(FCatalog.empty() ? 0 : catalog.size()),
                         FSchema.empty() ? nullptr : schema.data(),
                         static_cast<SQLSMALLINT>(FSchema.empty() ? 0 : schema.size()), pattern.data(),
                         static_cast<SQLSMALLINT>(pattern.size()), type.data(), static_cast<SQLSMALLINT>(type.size())),
              statement, "Alias " + FConnection->AliasName() + ": cannot list its tables");
    // 1 TABLE_CAT, 2 TABLE_SCHEM, 3 TABLE_NAME, 4 TABLE_TYPE, 5 REMARKS.
    std::vector<TOdbcTableName> tables;
    while (Succeeded(SQLFetch(statement.get()))) {
        // The type is checked again on each row, so a driver that returns more than the requested
        // type adds nothing to the list.
        if (!SameText(CatalogText(statement, 4).value_or(""), tableType))
            continue;
        tables.push_back({CatalogText(statement, 1).value_or(""), CatalogText(statement, 2).value_or(""),
                          CatalogText(statement, 3).value_or(""), CatalogText(statement, 5).value_or("")});
    }
    return tables;
}

std::vector<std::string> TOdbcDatabase::Schemas()
{
    TOdbcHandle statement = FConnection->NewStatement();
    TWideText all = ToWide(SQL_ALL_SCHEMAS), empty;
    std::vector<std::string> schemas;
    // "%" as the schema with the other names empty is ODBC's special request for the schemas
    // themselves, not for tables. The result only serves a message, so a failure just gives an
    // empty list.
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
    // An empty list goes back to the caller only when the alias names no schema; with SCHEMA= one
    // of the two exceptions below is thrown.
    if (!names.empty())
        return names;
    const std::string alias = "Alias " + FConnection->AliasName() + ": ";
    if (FSchemaGiven) {
        const std::vector<std::string> schemas = Schemas();
        // If the driver cannot list its schemas, nothing proves the name wrong, and the more
        // general message further down is used. The comparison is exact, so "Sales" is not found
        // among "sales".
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
    // The filter goes into a copy, so it does not carry over to the next table opened. OpenTable
    // passes an empty condition.
    TOdbcTableOptions options = FOptions;
    options.RowFilter = condition;
    // Tables are searched first, so a table wins over a view of the same name, and the views are
    // listed only when no table matches.
    for (const char* type : {"TABLE", "VIEW"})
        for (const auto& table : ListTables(type))
            if (table.Name == tableName)
                return std::make_unique<TOdbcTable>(*FConnection, table, options);
    throw EDatabaseError("Alias " + FConnection->AliasName() + ": table '" + tableName + "' not found");
}

namespace {

TKeyRule OdbcKeyRule(std::optional<int64_t> rule)
{
    // A rule the driver leaves null counts as NO ACTION, as does a number not handled here.
    switch (rule.value_or(SQL_NO_ACTION)) {
    case SQL_CASCADE:
        return TKeyRule::Cascade;
    case SQL_RESTRICT:
        return TKeyRule::Restrict;
    case SQL_SET_NULL:
        return TKeyRule::SetNull;
    case SQL_SET_DEFAULT:
        return TKeyRule::SetDefault;
    default:
        return TKeyRule::NoAction;
    }
}

} // namespace

std::vector<TForeignKeyDef> TOdbcDatabase::ForeignKeys(const std::string& tableName)
{
    std::vector<TForeignKeyDef> keys;
    // An empty listing is kept as well: the optional tells "not yet listed" from "no tables".
    if (!FKeyTables)
        FKeyTables = ListTables();
    for (const auto& name : *FKeyTables) {
        if (name.Name != tableName)
            continue;
        TWideArgument catalog(name.Catalog), schema(name.Schema), table(name.Name);
        TOdbcHandle statement = FConnection->NewStatement();
        // With the primary key side left null and the foreign key side filled in, SQLForeignKeys
        // returns the keys this table holds, not those that point to it.
        CheckOdbc(SQLForeignKeysW(statement.get(), nullptr, 0, nullptr, 0, nullptr, 0, catalog.Data(), catalog.Length(),
                                  schema.Data(), schema.Length(), table.Data(), table.Length()),
                  statement,
                  "Alias " + FConnection->AliasName() + ", table '" + tableName + "': cannot read its foreign keys");
        // 1 PKTABLE_CAT, 2 PKTABLE_SCHEM, 3 PKTABLE_NAME, 4 PKCOLUMN_NAME, 8 FKCOLUMN_NAME, 9 KEY_SEQ,
        // 10 UPDATE_RULE, 11 DELETE_RULE, 12 FK_NAME.
        struct TRow {
            std::string Key, Parent;
            int64_t Sequence = 0;
            std::string Field, ParentField;
            TKeyRule OnUpdate, OnDelete;
        };
        std::vector<TRow> rows;
        while (Succeeded(SQLFetch(statement.get()))) {
            TRow row;
            const std::string parentCatalog = CatalogText(statement, 1).value_or("");
            const std::string parentSchema = CatalogText(statement, 2).value_or("");
            row.Parent = CatalogText(statement, 3).value_or("");
            // For a table in schema "sales", a parent UNITS in schema "ref" becomes "ref.UNITS",
            // while one in "sales" stays "UNITS". Without schemas the catalog is put in front
            // instead.
            if (parentSchema != name.Schema || parentCatalog != name.Catalog)
                row.Parent = (parentSchema.empty() ? parentCatalog : parentSchema) + "." + row.Parent;
            row.ParentField = CatalogText(statement, 4).value_or("");
            row.Field = CatalogText(statement, 8).value_or("");
            // Without a KEY_SEQ the row's own position stands in, so the first row gets 1, the
            // second 2.
            row.Sequence = CatalogNumber(statement, 9).value_or(static_cast<int64_t>(rows.size()) + 1);
            row.OnUpdate = OdbcKeyRule(CatalogNumber(statement, 10));
            row.OnDelete = OdbcKeyRule(CatalogNumber(statement, 11));
            row.Key = CatalogText(statement, 12).value_or("");
            rows.push_back(std::move(row));
        }
        // Drivers order the rows by the parent table and KEY_SEQ; a key of
        // several fields is the run of rows with one FK_NAME and parent.
        for (const TRow& row : rows) {
            // A row joins a key only if it is that key's next field. Sequence 1 always starts a
            // new key; sequence 2 needs one with the same name and parent that holds exactly one
            // field so far. Two unnamed keys to one parent, with sequences 1, 2, 1, 2, thus stay
            // apart: at the last row the first key already has two fields and only the second has
            // one.
            auto key = std::find_if(keys.begin(), keys.end(), [&row](const TForeignKeyDef& k) {
                return k.Name == row.Key && k.ParentTable == row.Parent && row.Sequence > 1
                    && k.Fields.size() == static_cast<size_t>(row.Sequence - 1);
            });
            if (key == keys.end()) {
                keys.push_back({row.Key, {}, row.Parent, {}, row.OnDelete, row.OnUpdate});
                key = keys.end() - 1;
            }
            key->Fields.push_back(row.Field);
            key->ParentFields.push_back(row.ParentField);
        }
        // Only the first listed table of this name is read, the same one that OpenFilteredTable
        // would open.
        break;
    }
    return keys;
}

std::vector<std::filesystem::path> TOdbcDatabase::SourceFiles()
{
    const std::string name = FConnection->InfoText(SQL_DATABASE_NAME);
    std::error_code error;
    // For a server the name is usually no file, which gives an empty list. The error_code form
    // keeps an unreadable path from throwing.
    if (name.empty() || !std::filesystem::is_regular_file(name, error))
        return {};
    // With the files SQLite keeps beside it, which hold committed rows.
    return {name, name + "-journal", name + "-wal", name + "-shm"};
}

} // namespace tabscribe
