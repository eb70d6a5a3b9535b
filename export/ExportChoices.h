#pragma once
// Every choice of one export, as the window's controls hold them: the
// command line and the window fill this one struct and hand it to the run.
// How each option is named in a definition file, on the command line and in
// the window, and its default, is in export/ExportOptions.h.

#include "export/ErrorPolicy.h"

#include <string>
#include <vector>

namespace tabscribe {

using TLines = std::vector<std::string>;

// Whether the data section reads a table ahead on a second thread, and
// whether that thread makes literals (export/DataWriter.cpp). Not an option
// of the window, the command line or a definition file: the tests choose it,
// and so does the environment variable TABSCRIBE_READ_AHEAD (off, plain,
// prepare) when the choices leave it at Auto (TExportRun).
enum class TReadAheadMode {
    Auto,    // tables of 1000 records or more, or not counted; literals while the writer is behind
    Off,     // no table: every record read in place
    Plain,   // every table, whatever its size; no literal made on the reading thread
    Prepare, // every table, and the reading thread makes every literal it can
};

struct TExportChoices {
    // Every option at its default (kFlagOptions, kChoiceOptions, kNumberOptions),
    // every list empty.
    TExportChoices();

    std::string Alias;             // cbAlias: the selected alias name; empty when none
    std::string TargetDescription; // cbTarget: the selected entry's shown text
    std::string TargetPath;        // cbTarget: the selected entry's value (dialect file path)
    std::string ScriptFile;        // edtScript

    bool Tables{};         // include table creation
    bool Data{};           // include data
    bool Drop{};           // drop tables before creating
    bool Blob{};           // include blob data
    bool Indexes{};        // create indexes
    bool PrimaryIndex{};   // create primary indexes
    bool NotNull{};        // NOT NULL for indexed fields
    bool NotNullIndex{};   // ... only for primary or unique indexes
    bool TableUpperCase{}; // table names in upper case
    bool FieldUppercase{}; // field names in upper case
    // What the source's schema says beyond types and indexes.
    bool RequiredFields{}; // NOT NULL for the fields the source requires
    bool AutoIncrement{};  // auto-increment columns and, after the data, their counters
    bool Defaults{};       // DEFAULT for the fields the source gives a constant default
    bool RangeChecks{};    // CHECK for the fields the source gives a minimum or maximum
    bool Views{};          // the source's views too, each as a table of its rows
    bool Copy{};           // data in the target's COPY form where it has one (DATA_COPY)
    bool ForeignKeys{};    // foreign keys with their rules, after the data
    bool Comments{};       // the source's descriptions of tables and fields, as the target's comments

    TErrorPolicy OnError{}; // what to do with what cannot be read (kChoiceOptions)
    // How the data is cut into statements and transactions (kNumberOptions);
    // 0: as the target dialect says (INSERT_ROWS, DATA_COMMIT_ROWS).
    int RowsPerInsert{}; // records per INSERT; 1: one INSERT per record
    int CommitRows{};    // records per transaction
    TReadAheadMode ReadAhead = TReadAheadMode::Auto;

    TLines Header;   // lines written first
    TLines Footer;   // lines written last
    TLines TableSub; // NAME=VALUE
    TLines FieldSub; // NAME=VALUE
    TLines IndexSub; // NAME=VALUE
    TLines Ignore;   // TABLE.FIELD or FIELD; with a leading "-" the column is not created either

    // Which tables to export (export/TableChoice.h): names or shell-style
    // patterns, letter case ignored; no pattern: every table.
    TLines TablePatterns;
    TLines ExcludeTables;
    TLines RowFilters; // TABLE:condition, the condition in the source's SQL

    bool operator==(const TExportChoices&) const = default;
};

} // namespace tabscribe
