#pragma once
// The one table of export options: for every option and list of
// TExportChoices, its definition-file key, its command-line switch, its
// window control and caption, and (for options) its default. The definition
// file reader and writer, tabscribe-cli and the window all walk these
// tables, so an option is added by one row here (and its member in
// TExportChoices).

#include "export/ExportChoices.h"

#include <string>

namespace tabscribe {

// An on/off option: a check box, a key holding "1" or "0", and a switch
// pair --NAME / --no-NAME.
struct TFlagOption {
    bool TExportChoices::*Member;
    const char* Key;     // definition file key
    const char* Switch;  // command-line switch without "--"; "no-" + it clears
    const char* Control; // the window's check box (object name)
    const char* Caption; // the check box's text, also the switch's help
    bool Default;
};

// An option with named values: a combo box under a label, a key holding
// the value's name and a switch --NAME=VALUE. A name the program does not
// know reads as the default.
struct TChoiceOption {
    TErrorPolicy TExportChoices::*Member;
    const char* Key;     // definition file key
    const char* Switch;  // command-line switch without "--"
    const char* Help;    // the switch's help
    const char* Control; // the window's combo box (object name)
    const char* Label;   // the label before the combo box (object name)
    const char* Caption; // the label's text
    TErrorPolicy Default;
};

// A whole number: a spin box under a label, whose lowest value reads as the
// special text; a key holding the number and a switch --NAME=N.
struct TNumberOption {
    int TExportChoices::*Member;
    const char* Key;     // definition file key
    const char* Switch;  // command-line switch without "--"
    const char* Help;    // the switch's help
    const char* Control; // the window's spin box (object name)
    const char* Label;   // the label before the spin box (object name)
    const char* Caption; // the label's text
    const char* Special; // what the spin box shows for Minimum
    int Default;
    int Minimum;
    int Maximum;
};

// A list of lines: a memo under a label, keys NAME + "COUNT" and NAME + i,
// and a switch naming a text file whose lines the list takes.
struct TListOption {
    TLines TExportChoices::*Member;
    const char* Key;     // definition file list name
    const char* Switch;  // command-line switch without "--"
    const char* Help;    // the switch's help
    const char* Control; // the window's memo (object name)
    const char* Label;   // the label above the memo (object name)
    const char* Caption; // the label's text
};

// In the order a definition file stores them; the window shows the check
// boxes in this order, two to a row.
inline constexpr TFlagOption kFlagOptions[] = {
    {&TExportChoices::Tables, "TABLECREATE", "tables", "chkTables", "Include table creation", true},
    {&TExportChoices::Data, "INCLUDEDATA", "data", "chkData", "Include data", false},
    {&TExportChoices::Drop, "DROPTABLE", "drop", "chkDrop", "Drop tables before creating", false},
    {&TExportChoices::Blob, "BLOBDATA", "blob", "chkBlob", "Include blob data", false},
    {&TExportChoices::Indexes, "INDEXCREATE", "indexes", "chkIndexes", "Create indexes", true},
    {&TExportChoices::PrimaryIndex, "PRIMARYINDEX", "primary-index", "chkPrimaryIndex", "Create primary indexes", true},
    {&TExportChoices::NotNull, "NOTNULL", "not-null", "chkNotNull", "Create NOT NULL fields based on indexes", false},
    {&TExportChoices::NotNullIndex, "NOTNULLUNIQUE", "not-null-unique", "chkNotNullIndex",
     "NOT NULL only for primary or unique index", false},
    {&TExportChoices::TableUpperCase, "TABLEUPPERCASE", "upper-tables", "chkTableUpperCase",
     "Convert table names to uppercase", false},
    {&TExportChoices::FieldUppercase, "FIELDUPPERCASE", "upper-fields", "chkFieldUppercase",
     "Convert field names to uppercase", false},
    {&TExportChoices::RequiredFields, "REQUIREDFIELDS", "required", "chkRequiredFields",
     "NOT NULL for fields the source requires", true},
    {&TExportChoices::AutoIncrement, "AUTOINCREMENT", "auto-increment", "chkAutoIncrement",
     "Auto-increment columns and their counters", true},
    {&TExportChoices::Defaults, "DEFAULTS", "defaults", "chkDefaults", "Defaults of the source's fields", true},
    {&TExportChoices::RangeChecks, "RANGECHECKS", "range-checks", "chkRangeChecks",
     "CHECK for the source's minimum and maximum", true},
    {&TExportChoices::Views, "VIEWS", "views", "chkViews", "Export the rows of views as tables", false},
    {&TExportChoices::Copy, "COPYDATA", "copy", "chkCopy", "Data as COPY where the target has it (PostgreSQL)", true},
    {&TExportChoices::ForeignKeys, "FOREIGNKEYS", "foreign-keys", "chkForeignKeys", "Foreign keys with their rules",
     true},
    {&TExportChoices::Comments, "COMMENTS", "comments", "chkComments", "Descriptions of tables and fields as comments",
     true},
};

// In the order a definition file stores them; the values are
// kErrorPolicies, named and shown in that order.
inline constexpr TChoiceOption kChoiceOptions[] = {
    {&TExportChoices::OnError, "ONERROR", "on-error",
     "What to do with a value, record or table that cannot be read: stop, null (write NULL, keep the record) "
     "or skip-record (leave the record out); under null and skip-record a table that cannot be read is left out",
     "cbOnError", "lblOnError", "When data cannot be read:", TErrorPolicy::Stop},
};

// In the order a definition file stores them; 0 leaves the number to the
// target dialect.
inline constexpr TNumberOption kNumberOptions[] = {
    {&TExportChoices::RowsPerInsert, "ROWSPERINSERT", "rows-per-insert",
     "Records per INSERT statement (1: one INSERT per record; 0: as the target dialect says, INSERT_ROWS)",
     "spnRowsPerInsert", "lblRowsPerInsert", "Records per INSERT:", "target's", 0, 0, 100000},
    {&TExportChoices::CommitRows, "COMMITROWS", "commit-rows",
     "Records per transaction of the data (0: as the target dialect says, DATA_COMMIT_ROWS)", "spnCommitRows",
     "lblCommitRows", "Records per transaction:", "target's", 0, 0, 100000000},
};

// In the order a definition file stores them.
inline constexpr TListOption kListOptions[] = {
    {&TExportChoices::Header, "HEADER", "header", "File whose lines are written first", "memHeader", "Label3",
     "Header text:"},
    {&TExportChoices::Footer, "FOOTER", "footer", "File whose lines are written last", "memFooter", "Label4",
     "Footer text:"},
    {&TExportChoices::TableSub, "TABLESUB", "table-subs", "File of table name substitutions, NAME=VALUE lines",
     "memTableSub", "Label7", "Table names subtituition:"},
    {&TExportChoices::FieldSub, "FIELDSUB", "field-subs", "File of field name substitutions, NAME=VALUE lines",
     "memFieldSub", "Label8", "Field names substituitions:"},
    {&TExportChoices::IndexSub, "INDEXSUB", "index-subs", "File of index name substitutions, NAME=VALUE lines",
     "memIndexSub", "Label9", "Index names substituitions:"},
    {&TExportChoices::Ignore, "IGNORE", "ignore",
     "File of fields whose data is left out, TABLE.FIELD or FIELD lines; -TABLE.FIELD or -FIELD: "
     "the column is not created either",
     "memIgnore", "Label10", "Ignore data of fields:"},
};

// The command-line help of an option: its caption and its default.
std::string FlagHelp(const TFlagOption& option);

} // namespace tabscribe
