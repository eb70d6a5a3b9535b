#pragma once
// The structure block of one table: comment line, DROP TABLE, CREATE TABLE
// with one line per column and the PRIMARY KEY clause, CREATE INDEX.

#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "export/NameMapping.h"
#include "export/ScriptWriter.h"

#include <string>
#include <vector>

namespace tabscribe {

class TTable;

class TStructureWriter {
public:
    TStructureWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                     const TNameMapper& names)
        : FScript(script)
        , FDialect(dialect)
        , FChoices(choices)
        , FNames(names)
    {
    }

    void ExportTableStructure(const TTable& table);
    // "  PRIMARY KEY (<fields>)" from the first primary index, or "".
    std::string GetPrimaryKeyClause(const TTable& table) const;
    // True when an index that counts lists the field (exact name). Never throws.
    bool IsNotNullField(const TTable& table, const std::string& fieldName) const;

private:
    void WriteNameNotes(const TTable& table, const std::vector<TFieldName>& names);
    void WriteColumns(const TTable& table, const std::vector<TFieldName>& names, const std::string& primaryKey);
    bool IsIndexedField(const TTable& table, const std::string& fieldName) const;
    std::vector<bool> IndexedFields(const TTable& table) const;
    void WriteIndexes(const TTable& table, const std::string& qualifiedName);

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
};

// The table comment line shared by both sections:
// <begin>"  TABLE: "<append><raw>" ["<mapped>"] "<end>
std::string TableCommentLine(const TDialect& dialect, const TNameMapper& names, const std::string& rawName,
                             const std::string& mappedName);

// The comment line that tells why a table without fields gets no
// statements (both sections write it), or "" when there is none to write.
std::string SkippedTableLine(const TDialect& dialect, const TTable& table);

} // namespace tabscribe
