#pragma once
// The structure block of one table: comment line, DROP TABLE, CREATE TABLE
// with one line per column and the PRIMARY KEY clause, CREATE INDEX.

#include "export/Dialect.h"
#include "export/ExportChoices.h"
#include "export/ForeignKeys.h"
#include "export/KeyCounters.h"
#include "export/LiteralForms.h"
#include "export/NameMapping.h"
#include "export/Progress.h"
#include "export/ScriptWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

class TTable;
struct TIndexDef;

class TStructureWriter {
public:
    TStructureWriter(TScriptWriter& script, const TDialect& dialect, const TExportChoices& choices,
                     const TNameMapper& names, TProgress& progress = SilentProgress())
        : FScript(script)
        , FDialect(dialect)
        , FChoices(choices)
        , FNames(names)
        , FProgress(progress)
    {
    }

    // Where the auto-increment columns the script creates are named, for
    // their counters after the data; without it they are not.
    void CountersTo(TKeyCounters& counters) { FCounters = &counters; }
    // The foreign keys of the run: what the script creates of each table is
    // noted there, and where the keys go into CREATE TABLE they are written
    // with it; a key left out is recorded in the report, when given.
    void KeysTo(TForeignKeys& keys, TRunReport* report)
    {
        FKeys = &keys;
        FReport = report;
    }

    // Reads the table's records too when NOT NULL fields are asked for and
    // the data is written (see NotNullColumns).
    void ExportTableStructure(TTable& table);
    // "  PRIMARY KEY (<fields>)" from the first primary index, or "".
    std::string GetPrimaryKeyClause(const TTable& table) const;
    // True when an index that counts lists the field (exact name). Never throws.
    bool IsNotNullField(const TTable& table, const std::string& fieldName) const;

private:
    static TProgress& SilentProgress();
    // The columns declared NOT NULL. When the script holds the data too, a
    // field that holds NULL in some record, or that the data leaves out of
    // every INSERT, is not: the script's own INSERTs would break on it. Such
    // a field gets a note that says why.
    std::vector<bool> NotNullColumns(TTable& table, std::vector<TFieldName>& names) const;
    // The field that takes the dialect's auto-increment form (AUTOINC_COLUMN),
    // or -1; a field the form cannot take gets a note that says why.
    int AutoIncrementColumn(const TTable& table, std::vector<TFieldName>& names, const std::string& primaryKey) const;
    std::string AutoIncrementMisfit(const TTable& table, size_t field, const std::string& primaryKey) const;
    // What a column carries beyond its type: the DEFAULT clause before NOT
    // NULL, the CHECK clause after it; a default or range the target cannot
    // take gets a note that says so.
    struct TColumnClauses {
        std::string Default, Check;
        std::string Comment; // the description, where CREATE TABLE carries it (COMMENT_COLUMN_CLAUSE), before CHECK
    };
    std::vector<TColumnClauses> ColumnClauses(const TTable& table, std::vector<TFieldName>& names, int autoIncrement);
    std::string DefaultClause(const TTable& table, size_t field, TFieldName& name);
    std::string CheckClause(const TTable& table, size_t field, TFieldName& name);
    // The literal of a value of the field's type, as the INSERTs write it;
    // "" with a note when it has none.
    std::string Literal(const TTable& table, size_t field, const TFieldValue& value, TFieldName& name,
                        const std::string& what);
    // The source's description as one string literal: control characters
    // (line breaks) become blanks, blanks at the ends go. "" for none; ""
    // and why set for a text no single literal of the target holds.
    std::string DescriptionLiteral(std::string text, std::string& why);
    // The statements after CREATE TABLE that attach the descriptions
    // (COMMENT_ON_TABLE, COMMENT_ON_COLUMN); a description left out gets
    // a note.
    std::vector<std::string> CommentStatements(const TTable& table, const std::string& qualifiedName,
                                               std::vector<TFieldName>& names);
    void WriteSchemaRemarks(const TTable& table);
    void WriteNameNotes(const TTable& table, const std::vector<TFieldName>& names);
    void WriteColumns(const TTable& table, const std::vector<TFieldName>& names, const std::vector<bool>& notNull,
                      bool clausesFollow, int autoIncrement, const std::vector<TColumnClauses>& clauses);
    // Notes what the script creates of the table with the run's foreign
    // keys: its name, the columns that get a type, its primary and unique
    // keys.
    void NoteCreated(const TTable& table, const std::string& qualifiedName, const std::vector<TFieldName>& names,
                     bool primaryWritten);
    bool IsIndexedField(const TTable& table, const std::string& fieldName) const;
    std::vector<bool> IndexedFields(const TTable& table) const;
    void WriteIndexes(const TTable& table, const std::string& qualifiedName);
    // The first column of the index whose type (of types, by field) the
    // dialect cannot index (INDEX_NOT_ON), or "".
    std::string UnindexableColumn(const TTable& table, const TIndexDef& index,
                                  const std::vector<std::string>& types) const;

    TScriptWriter& FScript;
    const TDialect& FDialect;
    const TExportChoices& FChoices;
    const TNameMapper& FNames;
    TProgress& FProgress;
    TKeyCounters* FCounters = nullptr;
    std::unique_ptr<TValueLiterals> FLiterals; // made when a default, range or description needs one
    TForeignKeys* FKeys = nullptr;
    TRunReport* FReport = nullptr;
};

// The table comment line shared by both sections:
// <begin>"  TABLE: "<append><raw>" ["<mapped>"] "<end>
std::string TableCommentLine(const TDialect& dialect, const TNameMapper& names, const std::string& rawName,
                             const std::string& mappedName);
// The comment lines that follow a table's comment line: a view read as a
// table of its rows, the fields left out of the table (structure section),
// the row filter (data section). None for a table opened plainly.
std::vector<std::string> TableNoteLines(const TDialect& dialect, const TNameMapper& names, const TTable& table,
                                        bool dataSection);

// The comment line that tells why a table without fields gets no
// statements (both sections write it), or "" when there is none to write.
std::string SkippedTableLine(const TDialect& dialect, const TTable& table);

} // namespace tabscribe
