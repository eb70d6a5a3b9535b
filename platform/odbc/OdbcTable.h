#pragma once
// One table of an ODBC data source: fields from SQLColumns, the primary key
// from SQLPrimaryKeys, the other indexes from SQLStatistics, records through
// TOdbcRecords, the record count from SELECT COUNT(*) unless the alias says
// COUNT=NO.

#include "platform/Driver.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcRecords.h"
#include "platform/odbc/OdbcTypeMap.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabscribe {

struct TOdbcTableName {
    std::string Catalog; // as SQLTables gave them; empty when the driver has none
    std::string Schema;
    std::string Name;
    std::string Remarks = {}; // SQLTables' REMARKS: what the table holds; empty: nothing
};

struct TOdbcTableOptions {
    bool Count = true;  // COUNT=NO switches the SELECT COUNT(*) off
    std::string Quote;  // the driver's identifier quote character
    std::string Escape; // the driver's search pattern escape
    bool Postgres = false; // the data source is PostgreSQL (SQL_DBMS_NAME)
    std::string RowFilter; // a condition in the source's SQL; empty: every record
};

class TOdbcTable final : public TTableCursor {
public:
    TOdbcTable(const TOdbcConnection& connection, TOdbcTableName name, TOdbcTableOptions options);
    std::vector<TFieldDef> FieldDefs() override { return FFieldDefs; }
    std::vector<TIndexDef> IndexDefs() override;
    int64_t RecordCount() override;
    void First() override;
    void Next() override;
    bool Eof() const override { return FEof; }
    const TFieldValue& Value(size_t fieldIndex) const override;
    std::string Description() const override { return FName.Remarks; }
    void TakeValue(size_t fieldIndex, TFieldValue& out) override;
    void ReadFields(const std::vector<size_t>& fields) override;

private:
    void ReadFieldDefs();
    // The columns whose size the source does not bound, from its
    // INFORMATION_SCHEMA (none where it has none): texts without a
    // CHARACTER_MAXIMUM_LENGTH, and numbers without a NUMERIC_PRECISION.
    struct TUnbounded {
        std::vector<std::string> Texts;
        std::vector<std::string> Numbers;
    };
    TUnbounded UnboundedColumns() const;
    std::vector<std::pair<std::string, std::string>> PartialIndexes() const;
    // Per integer column of the select list: whether the driver calls it
    // unsigned, and whether it gives its values itself (an identity).
    struct TIntegerFlags {
        bool Unsigned = false;
        bool AutoUnique = false;
    };
    std::vector<TIntegerFlags> IntegerColumnFlags(const std::vector<TOdbcColumnInfo>& columns) const;
    std::string QualifiedName() const;
    // The quoted name with the row filter, as a SELECT's FROM part.
    std::string SelectFrom() const;
    std::string Context(const std::string& what) const;
    TOdbcHandle Catalog(const char* what, const std::function<SQLRETURN(SQLHSTMT)>& call) const;

    const TOdbcConnection& FConnection;
    TOdbcTableName FName;
    TOdbcTableOptions FOptions;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TOdbcRead> FReads;
    std::vector<size_t> FReadFields; // for the next First(); empty: every field
    std::unique_ptr<TOdbcRecords> FRecords;
    bool FEof = true;
};

// Reads column `number` of the current row of a catalog result as UTF-8;
// nothing when it is NULL.
std::optional<std::string> CatalogText(const TOdbcHandle& statement, SQLUSMALLINT number);
std::optional<int64_t> CatalogNumber(const TOdbcHandle& statement, SQLUSMALLINT number);

// The name as a search pattern of the catalog functions: "_" and "%" escaped.
std::string EscapePattern(const std::string& name, const std::string& escape);

} // namespace tabscribe
