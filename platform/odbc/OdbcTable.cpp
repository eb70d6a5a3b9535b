/*
 * Describes one table of an ODBC data source and delivers its records. Construction reads the
 * driver's column catalog, adds what INFORMATION_SCHEMA and an empty SELECT tell, and turns every
 * column into a field definition and a read form kept at the same index. IndexDefs asks for keys
 * and indexes on demand and checks index columns against those definitions. Records come through
 * First, then Next with Value or TakeValue, all handed on to a TOdbcRecords that First makes anew.
 * A failing catalog call throws with the alias and table name, while a failing extra query only
 * leaves its details out.
 */
#include "platform/odbc/OdbcTable.h"

#include "platform/ColumnDefault.h"
#include "platform/Errors.h"
#include "platform/odbc/OdbcText.h"
#include "platform/odbc/OdbcTypeMap.h"

#include <algorithm>
#include <map>

namespace tabscribe {

// Column `number` of the fetched row as text, read with a single SQLGetData call. NULL and a
// failed read both come back as nullopt, so callers choose the fallback with value_or.
std::optional<std::string> CatalogText(const TOdbcHandle& statement, SQLUSMALLINT number)
{
    // Room for 511 units and the terminating NUL; a longer text is cut there.
    std::vector<SQLWCHAR> buffer(512);
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(statement.get(), number, SQL_C_WCHAR, buffer.data(),
                              static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)), &indicator);
    if (!Succeeded(rc) || indicator == SQL_NULL_DATA)
        return std::nullopt;
    // Without a usable length the buffer is taken as full, less its NUL.
    if (indicator == SQL_NO_TOTAL || indicator < 0)
        indicator = static_cast<SQLLEN>((buffer.size() - 1) * sizeof(SQLWCHAR));
    // For a cut text the indicator gives the full length, not what was written: for one of 600
    // units it says 600, and the cap brings that down to the 511 in the buffer.
    const size_t units = std::min(static_cast<size_t>(indicator) / sizeof(SQLWCHAR), buffer.size() - 1);
    return FromWide(buffer.data(), units);
}

// Like CatalogText, with the driver converting the column to a 64-bit integer; NULL and failure
// are again both nullopt.
std::optional<int64_t> CatalogNumber(const TOdbcHandle& statement, SQLUSMALLINT number)
{
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    if (!Succeeded(SQLGetData(statement.get(), number, SQL_C_SBIGINT, &value, sizeof value, &indicator))
        || indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

// Makes a name match itself where a catalog function takes a search pattern, in which "_" stands
// for one character and "%" for any run of them. With the escape "\", my_table becomes my\_table.
// Without an escape the name goes out as it is and may match other tables too, which is why
// ReadFieldDefs compares TABLE_NAME again.
std::string EscapePattern(const std::string& name, const std::string& escape)
{
    if (escape.empty())
        return name;
    std::string pattern;
    for (char c : name) {
        // find(c) == 0 holds when c is the escape's first character, so an escape character within
        // the name is escaped as well.
        if (c == '_' || c == '%' || escape.find(c) == 0)
            pattern += escape;
        pattern += c;
    }
    return pattern;
}

// The field definitions are read here, so constructing a table that cannot be described throws.
TOdbcTable::TOdbcTable(const TOdbcConnection& connection, TOdbcTableName name, TOdbcTableOptions options)
    : FConnection(connection)
    , FName(std::move(name))
    , FOptions(std::move(options))
{
    ReadFieldDefs();
}

std::string TOdbcTable::Context(const std::string& what) const
{
    return "Alias " + FConnection.AliasName() + ", table '" + FName.Name + "': " + what;
}

// Runs one catalog function on a statement of its own and returns it with the results still to be
// fetched. `what` completes the message, as in "cannot read its columns".
TOdbcHandle TOdbcTable::Catalog(const char* what, const std::function<SQLRETURN(SQLHSTMT)>& call) const
{
    TOdbcHandle statement = FConnection.NewStatement();
    CheckOdbc(call(statement.get()), statement, Context(std::string("cannot read its ") + what));
    return statement;
}

// Schema and table are quoted separately, so the dot between them stays outside the quotes. The
// catalog is not part of the name.
std::string TOdbcTable::QualifiedName() const
{
    const std::string table = QuoteOdbcIdentifier(FName.Name, FOptions.Quote);
    return FName.Schema.empty() ? table : QuoteOdbcIdentifier(FName.Schema, FOptions.Quote) + "." + table;
}

// Collects the driver's rows by ordinal position, then completes each column and maps it.
// FFieldDefs and FReads grow together, since TOdbcRecords pairs them by index.
void TOdbcTable::ReadFieldDefs()
{
    // SQLColumns takes schema and table as patterns but the catalog as a plain name, so only the
    // first two are escaped. The arguments are locals because the call below uses their memory.
    TWideArgument catalog(FName.Catalog), schema(EscapePattern(FName.Schema, FOptions.Escape)),
        table(EscapePattern(FName.Name, FOptions.Escape));
    TOdbcHandle columns = Catalog("columns", [&](SQLHSTMT s) {
        return SQLColumnsW(s, catalog.Data(), catalog.Length(), schema.Data(), schema.Length(), table.Data(),
                           table.Length(), nullptr, 0);
    });
    // Columns 3 TABLE_NAME, 4 COLUMN_NAME, 5 DATA_TYPE, 6 TYPE_NAME, 7 COLUMN_SIZE, 9 DECIMAL_DIGITS,
    // 11 NULLABLE, 12 REMARKS, 13 COLUMN_DEF, 17 ORDINAL_POSITION.
    std::map<int64_t, TOdbcColumnInfo> byPosition;
    std::map<int64_t, bool> required;
    std::map<int64_t, std::optional<std::string>> defaults;
    std::map<int64_t, std::string> remarks;
    // Rows without an ordinal position are numbered from 1048576 up, which sorts them after the
    // numbered ones in the order they came.
    int64_t unnumbered = 1 << 20;
    while (Succeeded(SQLFetch(columns.get()))) {
        if (CatalogText(columns, 3).value_or("") != FName.Name)
            continue; // a pattern match of another table
        TOdbcColumnInfo info;
        info.Name = CatalogText(columns, 4).value_or("");
        info.SqlType = static_cast<SQLSMALLINT>(CatalogNumber(columns, 5).value_or(SQL_UNKNOWN_TYPE));
        info.TypeName = CatalogText(columns, 6).value_or("");
        info.Size = static_cast<SQLLEN>(CatalogNumber(columns, 7).value_or(0));
        info.Digits = static_cast<SQLSMALLINT>(CatalogNumber(columns, 9).value_or(0));
        info.Postgres = FOptions.Postgres;
        // MariaDB and MySQL name it in the type ("BIGINT UNSIGNED") too.
        info.Unsigned = info.TypeName.find(" UNSIGNED") != std::string::npos
            || info.TypeName.find(" unsigned") != std::string::npos;
        std::string remark = CatalogText(columns, 12).value_or("");
        const std::optional<std::string> columnDefault = CatalogText(columns, 13);
        // value_or evaluates its argument for every row, so the counter also moves on for numbered
        // rows; only its rising order matters.
        const int64_t position = CatalogNumber(columns, 17).value_or(unnumbered++);
        // Only a definite SQL_NO_NULLS makes a field required; an unknown or missing answer leaves
        // it optional.
        required[position] = CatalogNumber(columns, 11).value_or(SQL_NULLABLE_UNKNOWN) == SQL_NO_NULLS;
        defaults[position] = columnDefault;
        remarks[position] = std::move(remark);
        byPosition[position] = std::move(info);
    }
    // A table that does not exist is no error to SQLColumns, it just yields no rows, so this is
    // where it shows.
    if (byPosition.empty())
        throw EDatabaseError(Context("the driver lists no columns"));
    std::vector<TOdbcColumnInfo> infos;
    std::vector<bool> notNull;
    std::vector<std::optional<std::string>> defaultTexts;
    std::vector<std::string> descriptions;
    // The map runs in ascending position, so the four vectors share one index in column order.
    for (auto& [position, info] : byPosition) {
        infos.push_back(std::move(info));
        notNull.push_back(required[position]);
        defaultTexts.push_back(defaults[position]);
        descriptions.push_back(std::move(remarks[position]));
    }
    // Gives up the catalog statement before the queries below open theirs; some drivers allow only
    // one statement with open results per connection.
    columns = TOdbcHandle();

    const TUnbounded unbounded = UnboundedColumns();
    auto among = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const std::vector<TIntegerFlags> flags = IntegerColumnFlags(infos);
    for (size_t i = 0; i < infos.size(); ++i) {
        TOdbcColumnInfo& info = infos[i];
        // These flags have to be set before MapOdbcColumn, which receives the info as it then
        // stands.
        info.Unbounded = among(unbounded.Texts, info.Name);
        info.UnboundedNumber = among(unbounded.Numbers, info.Name);
        // Either source is enough: the type name, or the driver's attribute. `flags` is empty when
        // the table has no integer column, hence the check of i.
        info.Unsigned = info.Unsigned || (i < flags.size() && flags[i].Unsigned);
        TOdbcField field = MapOdbcColumn(info);
        field.Def.Required = notNull[i];
        field.Def.Description = descriptions[i];
        field.Def.AutoIncrement = i < flags.size() && flags[i].AutoUnique;
        // The default is parsed for the mapped data type, so this has to follow the mapping.
        if (defaultTexts[i] && !field.Def.AutoIncrement) // an identity's default is its sequence
            field.Def.Default = ParseDefaultText(*defaultTexts[i], field.Def.DataType);
        FFieldDefs.push_back(std::move(field.Def));
        FReads.push_back(field.Read);
    }
}

namespace {

// An SQL string literal with inner quotes doubled: it's becomes 'it''s'.
std::string SqlText(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += c;
    }
    return quoted + "'";
}

bool IsIntegerSqlType(SQLSMALLINT type)
{
    return type == SQL_TINYINT || type == SQL_SMALLINT || type == SQL_INTEGER || type == SQL_BIGINT;
}

} // namespace

// Names the columns whose length or precision INFORMATION_SCHEMA gives as NULL. This is extra
// knowledge: if the query fails, both lists stay empty and the table is still described. The lists
// are broad, as a varchar(20) has no numeric precision and so lands in Numbers, and an integer has
// no character length and lands in Texts.
TOdbcTable::TUnbounded TOdbcTable::UnboundedColumns() const
{
    TUnbounded unbounded;
    // MySQL and MariaDB keep the database name in table_schema, and ODBC reports that name as the
    // catalog, so the catalog stands in when there is no schema.
    const std::string owner = FName.Schema.empty() ? FName.Catalog : FName.Schema;
    if (owner.empty())
        return unbounded; // a source without schemas or catalogs (SQLite) has no INFORMATION_SCHEMA
    TOdbcHandle statement = FConnection.NewStatement();
    // Only the columns of the types the flags concern read them (OdbcTypeMap.h).
    TWideText sql = ToWide("SELECT column_name, CASE WHEN character_maximum_length IS NULL THEN 1 ELSE 0 END, "
                           "CASE WHEN numeric_precision IS NULL THEN 1 ELSE 0 END FROM information_schema.columns "
                           "WHERE table_schema = "
                           + SqlText(owner) + " AND table_name = " + SqlText(FName.Name)
                           + " AND (character_maximum_length IS NULL OR numeric_precision IS NULL)");
    if (!Succeeded(SQLExecDirectW(statement.get(), sql.data(), static_cast<SQLINTEGER>(sql.size()))))
        return unbounded;
    while (Succeeded(SQLFetch(statement.get()))) {
        const std::optional<std::string> name = CatalogText(statement, 1);
        if (!name)
            continue;
        if (CatalogNumber(statement, 2).value_or(0) == 1)
            unbounded.Texts.push_back(*name);
        if (CatalogNumber(statement, 3).value_or(0) == 1)
            unbounded.Numbers.push_back(*name);
    }
    return unbounded;
}

// Learns from the result description of a SELECT what the column catalog was not asked: whether an
// integer column is unsigned or numbers itself. Returns nothing when no column is an integer,
// otherwise one entry per column in the same order.
std::vector<TOdbcTable::TIntegerFlags> TOdbcTable::IntegerColumnFlags(const std::vector<TOdbcColumnInfo>& columns) const
{
    if (std::none_of(columns.begin(), columns.end(),
                     [](const TOdbcColumnInfo& c) { return IsIntegerSqlType(c.SqlType); }))
        return {};
    std::string list;
    // Every column is listed, not just the integers, so that result column i + 1 is columns[i].
    for (const auto& column : columns)
        list += (list.empty() ? "" : ", ") + QuoteOdbcIdentifier(column.Name, FOptions.Quote);
    TOdbcHandle statement = FConnection.NewStatement();
    // The condition is never true, so no record is read; only the description of the columns is
    // wanted.
    TWideText sql = ToWide("SELECT " + list + " FROM " + QualifiedName() + " WHERE 1 = 0");
    std::vector<TIntegerFlags> found(columns.size());
    if (!Succeeded(SQLExecDirectW(statement.get(), sql.data(), static_cast<SQLINTEGER>(sql.size()))))
        return found;
    // ODBC counts result columns from 1. An attribute the driver cannot give counts as not set.
    auto attribute = [&statement](size_t column, SQLUSMALLINT field) {
        SQLLEN value = SQL_FALSE;
        return Succeeded(SQLColAttributeW(statement.get(), static_cast<SQLUSMALLINT>(column + 1), field, nullptr, 0,
                                          nullptr, &value))
            && value == SQL_TRUE;
    };
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!IsIntegerSqlType(columns[i].SqlType))
            continue;
        found[i].Unsigned = attribute(i, SQL_DESC_UNSIGNED);
        found[i].AutoUnique = attribute(i, SQL_DESC_AUTO_UNIQUE_VALUE);
    }
    return found;
}

// Gives the primary key first, then the other indexes as SQLStatistics lists them. An index the
// script cannot express is not dropped but returned with its reason in LeftOut.
std::vector<TIndexDef> TOdbcTable::IndexDefs()
{
    std::vector<TIndexDef> indexes;
    // SQLPrimaryKeys and SQLStatistics take plain names, not patterns, so nothing is escaped here,
    // unlike in ReadFieldDefs.
    TWideArgument catalog(FName.Catalog), schema(FName.Schema), table(FName.Name);
    // SQLPrimaryKeys: 4 COLUMN_NAME, 5 KEY_SEQ, 6 PK_NAME.
    std::string primaryName;
    {
        // The enclosing block ends this statement's life before the one for SQLStatistics is
        // opened.
        TOdbcHandle keys = Catalog("primary key", [&](SQLHSTMT s) {
            return SQLPrimaryKeysW(s, catalog.Data(), catalog.Length(), schema.Data(), schema.Length(), table.Data(),
                                   table.Length());
        });
        std::map<int64_t, std::string> fields;
        while (Succeeded(SQLFetch(keys.get()))) {
            // Sorted by KEY_SEQ, because the order within the key matters and rows need not come
            // in it. Without a KEY_SEQ the next free count is used: 3 after two fields.
            fields[CatalogNumber(keys, 5).value_or(static_cast<int64_t>(fields.size()) + 1)]
                = CatalogText(keys, 4).value_or("");
            primaryName = CatalogText(keys, 6).value_or("");
        }
        if (!fields.empty()) {
            TIndexDef primary{"", {}, ixPrimary | ixUnique};
            // A key over order_id and line_no gives "order_id;line_no".
            for (const auto& [sequence, field] : fields)
                primary.Fields += (primary.Fields.empty() ? "" : ";") + field;
            indexes.push_back(primary);
        }
    }
    // SQLStatistics: 4 NON_UNIQUE, 6 INDEX_NAME, 7 TYPE, 8 ORDINAL_POSITION, 9 COLUMN_NAME, 10 ASC_OR_DESC.
    TOdbcHandle statistics = Catalog("indexes", [&](SQLHSTMT s) {
        // SQL_QUICK spares the driver from working out cardinality and page counts, which are not
        // read here.
        return SQLStatisticsW(s, catalog.Data(), catalog.Length(), schema.Data(), schema.Length(), table.Data(),
                              table.Length(), SQL_INDEX_ALL, SQL_QUICK);
    });
    struct TFound {
        TIndexDef Index;
        std::map<int64_t, std::string> Columns;
        std::string Directions; // "A" or "D" per column, in the order read
        std::string Filter;     // FILTER_CONDITION, where the driver gives it
    };
    std::vector<TFound> found;
    while (Succeeded(SQLFetch(statistics.get()))) {
        // A SQL_TABLE_STAT row describes the table itself and belongs to no index; a row without a
        // type is treated the same.
        if (CatalogNumber(statistics, 7).value_or(SQL_TABLE_STAT) == SQL_TABLE_STAT)
            continue;
        const std::string name = CatalogText(statistics, 6).value_or("");
        // There is one row per index column, so rows are gathered by index name.
        auto index = std::find_if(found.begin(), found.end(), [&](const TFound& f) { return f.Index.Name == name; });
        if (index == found.end()) {
            found.push_back({TIndexDef{name, {}, CatalogNumber(statistics, 4).value_or(1) == 0 ? ixUnique : 0u}, {}, {}, {}});
            // push_back may move the elements, so the iterator is taken afresh.
            index = found.end() - 1;
        }
        const std::string column = CatalogText(statistics, 9).value_or("");
        // A name that is no field of the table, or a missing one, marks the index as one on an
        // expression, such as lower(name). This relies on the definitions read at construction.
        const bool isField = std::any_of(FFieldDefs.begin(), FFieldDefs.end(),
                                         [&](const TFieldDef& def) { return def.Name == column; });
        if (!isField)
            index->Index.Options |= ixExpression;
        // Anything but "D", a missing direction included, counts as ascending.
        index->Directions += CatalogText(statistics, 10).value_or("A") == "D" ? 'D' : 'A';
        if (auto filter = CatalogText(statistics, 13); filter && !filter->empty())
            index->Filter = *filter;
        index->Columns[CatalogNumber(statistics, 8).value_or(static_cast<int64_t>(index->Columns.size()) + 1)] = column;
    }
    statistics = TOdbcHandle();
    const std::vector<std::pair<std::string, std::string>> partial = PartialIndexes();
    // A copy, since the push_back calls in the loop may move the first element of `indexes`.
    const std::string primaryFields = indexes.empty() ? std::string() : indexes.front().Fields;
    for (auto& [index, columns, directions, filter] : found) {
        std::string list;
        for (const auto& [position, column] : columns)
            list += (list.empty() ? "" : ";") + column;
        // Set before the primary key test below, which compares Fields. An expression index keeps
        // it empty and shows `list` in its reason instead.
        if (!(index.Options & ixExpression))
            index.Fields = list;
        // The primary key's own index is given above.
        const bool isPrimary = !primaryFields.empty() && (index.Options & ixUnique)
            && ((!primaryName.empty() && index.Name == primaryName) || index.Name == "PRIMARY"
                || (primaryName.empty() && index.Fields == primaryFields));
        // A unique index is the key's own if it bears the key's name, is called PRIMARY as in
        // MySQL, or, when the driver named no key, has the same fields in the same order. With a
        // named key, a second unique index over the same fields is therefore kept.
        if (isPrimary)
            continue;
        // One direction for the whole index is what the index form holds.
        if (directions.find('D') != std::string::npos)
            index.Options |= ixDescending;
        // A condition found by PartialIndexes replaces what the driver gave as FILTER_CONDITION.
        for (const auto& [name, condition] : partial)
            if (name == index.Name)
                filter = condition;
        // Only one reason is given; a condition comes before an expression, and that before mixed
        // directions.
        if (!filter.empty())
            index.LeftOut = "a partial index (WHERE " + filter + "), which the script cannot give";
        else if (index.Options & ixExpression)
            index.LeftOut = "an index on an expression (" + list + "), which the script cannot give";
        else if (directions.find('D') != std::string::npos && directions.find('A') != std::string::npos)
            index.LeftOut = "its columns are in ascending and descending order, which the script cannot give";
        if (!index.LeftOut.empty()) // given as an index the script leaves out, with the reason
            index.Fields.clear(), index.Options |= ixExpression;
        indexes.push_back(index);
    }
    return indexes;
}

// PostgreSQL's partial indexes with their conditions, which its driver
// does not give (FILTER_CONDITION); none for another data source.
std::vector<std::pair<std::string, std::string>> TOdbcTable::PartialIndexes() const
{
    std::vector<std::pair<std::string, std::string>> partial;
    if (!FOptions.Postgres)
        return partial;
    TOdbcHandle statement = FConnection.NewStatement();
    // The name is quoted twice: as identifiers, then as a string literal, because the cast to
    // regclass parses the text as SQL would, as in '"public"."orders"'.
    TWideText sql = ToWide("SELECT c.relname, pg_get_expr(i.indpred, i.indrelid) FROM pg_index i JOIN pg_class c ON "
                           "c.oid = i.indexrelid WHERE i.indpred IS NOT NULL AND i.indrelid = CAST("
                           + SqlText(QualifiedName()) + " AS regclass)");
    // On failure no condition is known, and a FILTER_CONDITION from the driver stands.
    if (!Succeeded(SQLExecDirectW(statement.get(), sql.data(), static_cast<SQLINTEGER>(sql.size()))))
        return partial;
    while (Succeeded(SQLFetch(statement.get())))
        partial.emplace_back(CatalogText(statement, 1).value_or(""), CatalogText(statement, 2).value_or(""));
    return partial;
}

// What follows FROM, used by RecordCount and First alike, so that the count covers the same rows
// as the reading. The filter goes in as SQL, just as it is written.
std::string TOdbcTable::SelectFrom() const
{
    if (FOptions.RowFilter.empty())
        return QualifiedName();
    // On lines of its own, so that a comment at its end ends there.
    return QualifiedName() + " WHERE (\n" + FOptions.RowFilter + "\n)";
}

// -1 means the count is not known, because counting is switched off or the driver gave no number.
// A query that fails throws instead.
int64_t TOdbcTable::RecordCount()
{
    if (!FOptions.Count)
        return -1;
    TOdbcHandle statement = FConnection.NewStatement();
    TWideText sql = ToWide("SELECT COUNT(*) FROM " + SelectFrom());
    CheckOdbc(SQLExecDirectW(statement.get(), sql.data(), static_cast<SQLINTEGER>(sql.size())), statement,
              Context("cannot count its records"));
    CheckOdbc(SQLFetch(statement.get()), statement, Context("cannot count its records"));
    return CatalogNumber(statement, 1).value_or(-1);
}

// Starts the reading, or starts it over, and moves to the first record; an empty table sets FEof
// at once.
void TOdbcTable::First()
{
    // The old reader goes first, with its statement and buffers, before a new SELECT is opened. If
    // that one fails, Value finds no reader and reports that there is no current record.
    FRecords.reset();
    // Without a selection every field is wanted. With four fields and ReadFields({1, 3}), only the
    // second and fourth are; indexes out of range are passed over.
    std::vector<bool> wanted(FFieldDefs.size(), FReadFields.empty());
    for (size_t field : FReadFields)
        if (field < wanted.size())
            wanted[field] = true;
    // A selection serves one reading; the next First reads all fields unless ReadFields is called
    // again.
    FReadFields.clear();
    // The reader keeps `this` for its messages, so the table must stay at its address while
    // FRecords lives.
    FRecords
        = std::make_unique<TOdbcRecords>(FConnection, SelectFrom(), FOptions.Quote, FFieldDefs, FReads,
                                         std::move(wanted), [this](const std::string& what) { return Context(what); });
    FEof = !FRecords->Next();
}

void TOdbcTable::Next()
{
    if (!FEof)
        FEof = !FRecords->Next();
}

// Throws before First and after the last record. A field left out by ReadFields gives NULL, and
// one that could not be read throws its own failure without ending the reading.
const TFieldValue& TOdbcTable::Value(size_t fieldIndex) const
{
    if (FEof || !FRecords || fieldIndex >= FRecords->Values().size())
        throw EDatabaseError(Context("no current record"));
    return FRecords->Value(fieldIndex);
}

// The record's value leaves without a copy; what out held is read over at
// the next record, its text's room used again.
void TOdbcTable::TakeValue(size_t fieldIndex, TFieldValue& out)
{
    if (FEof || !FRecords || fieldIndex >= FRecords->Values().size())
        throw EDatabaseError(Context("no current record"));
    // The two values are swapped, so take a field once per record: asking for it again before Next
    // gives what `out` held before.
    FRecords->TakeValue(fieldIndex, out);
}

// Takes effect at the next First; a reading under way is not changed.
void TOdbcTable::ReadFields(const std::vector<size_t>& fields)
{
    FReadFields = fields;
    if (FReadFields.empty()) // no field at all: the first one keeps the records countable
        FReadFields.push_back(0);
}

} // namespace tabscribe
