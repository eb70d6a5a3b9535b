#pragma once
// Everything a run takes from the target dialect file, read once at its
// start: the settings of the script's literals and statements, the safe
// forms of names, and one column type template per field data type. The
// writers see only this object, so a dialect built in code serves as well
// as one loaded from a file:
//
//     TDialect dialect{.FScriptTerm = "", .FStrDelim = "'"};
//     dialect.FTypeTemplates[ftString] = "VARCHAR(%FS%)";
//
// A key present with an empty value switches its output off; only a
// missing key takes the default written beside each member. (Every member
// has an initializer so that a dialect can name only what it changes.)

#include "platform/FieldType.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tabscribe {

// Column type templates indexed by field data type; "" where the dialect has none.
class TTypeTemplates {
public:
    std::string& operator[](TFieldType type) { return FTemplates.at(static_cast<size_t>(type)); }
    // The template of a type, or "" for a type outside the list.
    const std::string& operator[](TFieldType type) const;

private:
    std::array<std::string, FieldTypeCount> FTemplates{};
};

struct TDialect {
    std::string FTableAppend{};            // TABLE_APPEND      ""
    std::string FScriptTerm = ";";         // SCRIPT_TERM       ";"
    std::string FCommentBegin{};           // COMMENT_BEGIN     ""
    std::string FCommentEnd{};             // COMMENT_END       ""
    std::string FStrDelim = "\"";          // STR_DELIM         one double quote
    std::string FDateTimeDelim = "\"";     // DATETIME_DELIM    one double quote
    std::string FFormatDate = "c";         // FORMAT_DATE       "c"
    std::string FFormatTime = "t";         // FORMAT_TIME       "t"
    std::string FFormatDateTime = "c t";   // FORMAT_DATETIME   "c t"
    std::string FValueBoolTrue = "TRUE";   // VALUE_BOOL_TRUE   "TRUE"
    std::string FValueBoolFalse = "FALSE"; // VALUE_BOOL_FALSE  "FALSE"
    // The literals of the floating-point values that are no numbers, where
    // the target has them; "": such a value has no literal (it fails, and
    // the error policy decides).
    std::string FValueNaN{};         // VALUE_NAN          "" (PostgreSQL: 'NaN')
    std::string FValueInfinity{};    // VALUE_INFINITY     "" (PostgreSQL: 'Infinity')
    std::string FValueNegInfinity{}; // VALUE_NEG_INFINITY "" (PostgreSQL: '-Infinity')

    // Safe forms of names and literals.
    std::string FIdentQuoteBegin = "\""; // IDENT_QUOTE_BEGIN one double quote
    std::string FIdentQuoteEnd = "\"";   // IDENT_QUOTE_END   one double quote
    // IDENT_START: the characters besides A-Z and a-z that may begin a name
    // written without quotes (default "_"; Firebird and Oracle: none).
    std::string FIdentStart = "_";
    // IDENT_QUOTE_REPLACE: what a closing identifier quote inside a name
    // becomes where the target refuses it even doubled (Oracle: "_"); the
    // changed name is told in the script's comments. "": doubled.
    std::string FIdentQuoteReplace{};
    // SYSTEM_COLUMNS: names a column may not have even quoted (PostgreSQL's
    // xmin, ctid ...), letter case ignored; such a field takes the first
    // free suffix "_2", "_3" ... like a repeated name.
    std::vector<std::string> FSystemColumns{};
    // RESERVED_WORDS, RESERVED_WORDS2 .. RESERVED_WORDS9: comma-separated
    // lists, read as one list in upper case.
    std::vector<std::string> FReservedWords{};
    std::string FStrEscape{};   // STR_ESCAPE        "" (MySQL: a backslash)
    std::string FBlobLiteral{}; // BLOB_LITERAL      "" (template with %HEX%)
    // STR_CR: written in place of each carriage return inside a string
    // literal, for targets whose clients drop a CR before a line feed
    // ("\r" for MySQL, "'||char(13)||'" for SQLite); "": written as it is.
    std::string FStrCr{};
    // STR_TAB, STR_LF: written in place of each tab and each line feed inside
    // a string literal ("\t", "\n" in PostgreSQL's COPY text); "": as it is.
    std::string FStrTab{};
    std::string FStrLf{};
    // STR_NUL: written in place of each NUL character inside a string
    // literal ("'||char(0)||'" for SQLite, "\0" for MySQL); "" or missing:
    // the target cannot hold one, and a text with a NUL ends the run.
    std::string FStrNul{};
    // SCRIPT_BEGIN, SCRIPT_BEGIN2 .. SCRIPT_BEGIN9: lines written after the
    // header, before anything else, so that the script carries what its
    // client needs ("SET NAMES utf8mb4;"); none by default.
    std::vector<std::string> FScriptBegin{};

    // data keys: how values and INSERT statements fit the target.
    // INSERT_DEFAULTS: written after the insert head, in place of the two
    // lists, for a record that names no field ("DEFAULT VALUES"; %FIELD%
    // stands for the table's first field); "": the empty lists "()" and
    // "VALUES ()".
    std::string FInsertDefaults{};
    std::string FStrPrefix{}; // STR_PREFIX        "" (SQL Server: N), before each string literal
    // STR_HEX_LITERAL: a text value written from its bytes, with %HEX% for
    // the hex digits of its UTF-8 bytes or %HEXUTF16LE% for those of its
    // UTF-16LE code units. Used for a value that holds a carriage return
    // (in place of STR_CR) or is longer than STR_MAX_BYTES; "": never.
    std::string FStrHexLiteral{};
    // STR_MAX_BYTES, BLOB_MAX_BYTES: the longest string literal (bytes
    // between the delimiters) and the longest binary or hex-written value
    // (bytes of the value) one literal may hold; 0: no limit. A longer value
    // is written in pieces joined by LITERAL_JOIN.
    size_t FStrMaxBytes = 0;
    size_t FBlobMaxBytes = 0;
    // LITERAL_JOIN: the text between two pieces of one value ("||", "+");
    // "": a value that needs pieces cannot be written and ends the run.
    std::string FLiteralJoin{};
    std::string FStrPiece = "%STR%";   // STR_PIECE         "%STR%": one quoted piece of a long string
    std::string FBlobPiece = "%BLOB%"; // BLOB_PIECE        "%BLOB%": one BLOB_LITERAL piece; "": no pieces
    size_t FLiteralMaxPieces = 0;      // LITERAL_MAX_PIECES 0: no limit; more pieces end the run
    // DATA_BEGIN, DATA_COMMIT: the statements that open and close the
    // transaction around a table's INSERTs ("BEGIN;", "COMMIT;"), each a
    // line of its own; "" writes none (Oracle and Firebird open one by
    // themselves and need only the COMMIT). DATA_COMMIT_ROWS: INSERTs per
    // transaction, committed and opened again after that many; 0: one
    // transaction for the whole table.
    std::string FDataBegin{};
    std::string FDataCommit{};
    size_t FDataCommitRows = 0;
    // INSERT_ROWS: records per INSERT by default, written as one VALUES list
    // of several rows ("VALUES (...),\r\n  (...)"); 1 (missing): one INSERT
    // per record. INSERT_MAX_ROWS: the most rows one VALUES list may hold
    // (SQL Server: 1000), also when the user asks for more; 0: no limit.
    // INSERT_MAX_BYTES: an INSERT of several rows ends before its text would
    // pass this many bytes (a record longer than that stands alone); 0: no
    // limit.
    size_t FInsertRows = 1;
    size_t FInsertMaxRows = 0;
    size_t FInsertMaxBytes = 0;
    // DATA_COPY: the statement that opens a table's rows written in
    // PostgreSQL's COPY text form (one line per record, tab-separated, \N for
    // NULL, backslash escapes), %TABLE% the table and %FIELDS% its column
    // list; DATA_COPY_END the line that closes them. "": the target has no
    // such form, and the data is written as INSERTs.
    std::string FDataCopy{};
    std::string FDataCopyEnd{};

    // FIELD_STRING, FIELD_INTEGER, ... (TargetDialect.h names the keys).
    TTypeTemplates FTypeTemplates{};

    // structure keys: how a target drops, names and sizes what the
    // structure section writes. Each default gives the plain form.
    // DROP_TABLE: the drop statement, %TABLE% the qualified table name;
    // "" writes none (RECREATE_TABLE then replaces it).
    std::string FDropTable = "DROP TABLE %TABLE%";
    // DROP_TABLE_END: a line of its own after the drop statement (Oracle's
    // "/" after a PL/SQL block); "" none.
    std::string FDropTableEnd{};
    // RECREATE_TABLE: the words that open the create statement when tables
    // are dropped first (Firebird: "RECREATE TABLE").
    std::string FRecreateTable = "CREATE TABLE";
    // INDEX_DESC: PREFIX writes "CREATE DESC INDEX", COLUMNS writes
    // "col DESC" for each column of a descending index.
    bool FIndexDescColumns = false;
    // INDEX_NAME: the index name, %TABLE% and %INDEX% standing for the
    // table and index names after the substitution lists.
    std::string FIndexName = "%INDEX%";
    // INDEX_NAMESPACE: TABLES where index names share one namespace with
    // table names (SQLite, PostgreSQL): an index name that meets a table's
    // takes the first free suffix "_2", "_3" ...; INDEXES (default): index
    // names are only kept apart from each other.
    bool FIndexSharesTableNames = false;
    // INDEX_NOT_ON: field types (ftMemo, ftBlob, ...) whose column types the
    // target cannot index; an index on a column of such a type, or of the
    // same type text (FIELD_STRING_LONG = FIELD_MEMO), is left out with a
    // comment. Empty: every column can be indexed.
    std::vector<TFieldType> FIndexNotOn{};
    // MAX_NAME_LENGTH: bytes a table, field or index name may hold; longer
    // names are cut, with "_2", "_3" ... where a cut meets a name already
    // given. 0: no limit.
    int FMaxNameLength = 0;
    // MAX_NUMERIC_PRECISION: the most digits of FIELD_BCD's %FP%; a value
    // that the capped column cannot hold stops the run. 0: no limit.
    int FMaxNumericPrecision = 0;
    // FIELD_BCD_UNBOUNDED: the column type of an exact number whose source
    // sets no precision (PostgreSQL's plain numeric); %FP% and %FS% stand
    // for UNBOUNDED_NUMERIC's digits. "": FIELD_BCD with those digits.
    std::string FFieldBcdUnbounded{};
    // UNBOUNDED_NUMERIC: "precision,scale" of that column, the most the
    // target holds exactly; a value it cannot hold fails. Missing: no
    // limit when FIELD_BCD_UNBOUNDED is given, else MAX_NUMERIC_PRECISION
    // (or 38) digits, half of them after the point.
    std::pair<int, int> FUnboundedNumeric{38, 19};
    // MAX_VARCHAR: the widest string field (FIELD_STRING, FIELD_WIDESTRING)
    // in characters; wider ones take FIELD_STRING_LONG. 0: no limit.
    int FMaxVarchar = 0;
    std::string FFieldStringLong{}; // FIELD_STRING_LONG ""
    // ROW_SIZE_LIMIT: bytes a row may hold, counting a string column of n
    // characters as n * ROW_SIZE_CHAR_BYTES + 2 and any other column as 20;
    // the widest string columns take FIELD_STRING_LONG until the row fits.
    // 0: no limit.
    int FRowSizeLimit = 0;
    int FRowSizeCharBytes = 1; // ROW_SIZE_CHAR_BYTES 1

    // schema keys: what the source's schema says beyond types and indexes.
    // AUTOINC_COLUMN: the column text of an auto-increment column, %TYPE%
    // standing for its type's column text ("%TYPE% GENERATED BY DEFAULT AS
    // IDENTITY"); "": the target has none, and the column is its type alone.
    std::string FAutoIncColumn{};
    // AUTOINC_KEY: what that form needs. PRIMARY: it declares the primary
    // key itself, so the column must be the whole primary key, whose clause
    // it replaces (SQLite); INDEX: the column must lead the primary key or
    // an index the script creates (MySQL); "": nothing.
    std::string FAutoIncKey{};
    // AUTOINC_RESTART: the statement, after the data, that makes the next
    // key the source's stored next key or the largest written plus one:
    // %TABLE% and %FIELD% the names, %NEXT% that key, %LAST% the key before
    // it, %TABLENAME% the table's name as a string literal; "": none.
    std::string FAutoIncRestart{};
    // AUTOINC_INSERT_BEGIN, AUTOINC_INSERT_END: statements before and after
    // the INSERTs of a table with such a column (%TABLE%), for a target that
    // refuses its keys otherwise (SQL Server's SET IDENTITY_INSERT); "": none.
    std::string FAutoIncInsertBegin{};
    std::string FAutoIncInsertEnd{};
    // AFTER_DATA: a statement written once before the statements that
    // follow the data, for a target that changes no table its open
    // transaction has written to (Firebird: COMMIT); "": none.
    std::string FAfterData{};
    // DEFAULT_CURRENT_DATE, DEFAULT_CURRENT_TIME, DEFAULT_CURRENT_TIMESTAMP:
    // what follows DEFAULT for a field whose source default is the current
    // date, time or date-time (CURRENT_DATE); "": the target has none, and a
    // comment line names the source's default.
    std::string FDefaultCurrentDate{};
    std::string FDefaultCurrentTime{};
    std::string FDefaultCurrentTimestamp{};
    // CHECK_COLUMN: the column constraint of a field's range, %CONDITION%
    // standing for "column >= minimum AND column <= maximum" (CHECK
    // (%CONDITION%)); "": none, and a comment line names the range.
    std::string FCheckColumn{};
    // COMMENT_ON_TABLE, COMMENT_ON_COLUMN: the statements after CREATE TABLE
    // that attach the source's description to the table and to a column:
    // %TABLE%, %FIELD% (the column), %COMMENT% (the text as a string
    // literal); "": none.
    std::string FCommentOnTable{};
    std::string FCommentOnColumn{};
    // COMMENT_TABLE_CLAUSE, COMMENT_COLUMN_CLAUSE: where the description is
    // part of CREATE TABLE instead (MySQL), the text after the closing
    // parenthesis and at the end of a column's line, %COMMENT% the literal;
    // "": none.
    std::string FCommentTableClause{};
    std::string FCommentColumnClause{};

    // FOREIGN_KEY: the statement, after the data, that adds one foreign key:
    // %TABLE% the table, %NAME% the constraint's name, %FIELDS% its fields,
    // %PARENT% and %PARENT_FIELDS% the table and fields it refers to,
    // %RULES% its ON DELETE and ON UPDATE rules (" ON DELETE CASCADE"); "":
    // none.
    std::string FForeignKey{};
    // FOREIGN_KEY_CLAUSE: where the target cannot add a key to a table
    // (FOREIGN_KEY empty), the clause of CREATE TABLE that declares it, with
    // the same tokens but %TABLE%; "": none either.
    std::string FForeignKeyClause{};
    // FOREIGN_KEY_NAME: the constraint's name from %TABLE% and %KEY% (the
    // source's name for the key, or its fields joined by "_" and "_fkey").
    std::string FForeignKeyName = "%TABLE%_%KEY%";
    // FOREIGN_KEY_DELETE_RULES, FOREIGN_KEY_UPDATE_RULES: which of CASCADE,
    // SET NULL, SET DEFAULT and RESTRICT the target writes after ON DELETE
    // and ON UPDATE, separated by commas. NO ACTION, the default, is never
    // written; RESTRICT where the target lacks it is left to that default.
    std::vector<std::string> FForeignKeyDeleteRules{};
    std::vector<std::string> FForeignKeyUpdateRules{};
    // DROP_TABLE_REFERENCED: DROP_TABLE for a table that a foreign key of
    // the script refers to, so that a script loads twice; "": DROP_TABLE.
    std::string FDropTableReferenced{};

    // Reads the dialect file at path; a missing or unreadable file, or an
    // empty path, reads as a file without keys: every default, no types.
    static TDialect Load(const std::string& path);

    // The column type text of a field: its type's template with size and
    // precision filled in (ExpandTypeTemplate); "" when the dialect has none.
    std::string ColumnType(TFieldType type, int size, int precision) const;
    // True when a column of this type text cannot be indexed (INDEX_NOT_ON).
    bool CannotIndex(const std::string& columnType) const;
    // Precision and scale of a FIELD_BCD column, capped to
    // MAX_NUMERIC_PRECISION: the scale stays unless the digits before the
    // point would fall below the source's (at most half the cap).
    // A precision of 0 is a number the source does not bound: the digits
    // of UNBOUNDED_NUMERIC ({0, 0}: no limit).
    std::pair<int, int> NumericDigits(int precision, int scale) const;
};

} // namespace tabscribe
