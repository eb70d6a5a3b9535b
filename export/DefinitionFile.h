#pragma once
// Export definition files (*.TSD): section "TABSCRIBE" with ALIAS, TARGET,
// then the keys of the option table (export/ExportOptions.h): each flag as
// "1" or "0", each list as N + "COUNT", N + "0", N + "1", ...; which
// tables to export as the lists TABLES (patterns; none: every table),
// EXCLUDETABLES and WHERE (TABLE:condition), stored only when not empty.

#include "export/ExportChoices.h"
#include "profile/IniFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabscribe {

// The entries a load may select among: the alias list and the target list
// (shown descriptions with their dialect file paths), in list order.
struct TDefinitionLists {
    std::vector<std::string> Aliases;
    std::vector<std::string> TargetDescriptions;
    std::vector<std::string> TargetPaths;
};

// A file that a load refuses before it changes anything: one that holds
// bytes no profile text holds (NUL and the other control bytes but tab, CR,
// LF, form feed and end-of-file), a binary file or a file in UTF-16.
class ENotADefinitionFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the file that a load could not apply: ALIAS or TARGET naming
// no entry of its list, a choice key (ONERROR) naming no value of its own.
// The choice keeps its state; a front end must not run with it unseen.
struct TDefinitionMismatch {
    std::string Key;   // "ALIAS", "TARGET" or the choice's key
    std::string Value; // as the file holds it
};

// Puts the file's choices into `choices`. ALIAS and TARGET select the first
// entry of the lists that equals them without regard to letter case; no
// match keeps the current choice and is returned as a mismatch (an empty
// name keeps it silently). Flags default to their current state. Lists are
// replaced. A missing file loads as an empty file. The file is read once
// and checked before anything changes: throws ENotADefinitionFile for a
// file that is no profile text, std::system_error for one that cannot be
// read.
std::vector<TDefinitionMismatch> LoadDefinitions(const std::string& fileName, TExportChoices& choices,
                                                 const TDefinitionLists& lists);
// The mismatch as a user reads it: "names alias 'X', which no aliases
// file defines".
std::string MismatchText(const TDefinitionMismatch& mismatch);
// True when the bytes may be a profile text (see ENotADefinitionFile).
bool IsProfileText(std::string_view content);
// Writes the choices (the script file name is not saved), in one
// replacement of the file. Keys are only added or changed, never removed.
// Throws EIniFileException when a write is refused; the keys before the
// refused one are stored all the same.
void SaveDefinitions(const std::string& fileName, const TExportChoices& choices);

// The lists of which tables and records to export, by their keys.
struct TTableList {
    TLines TExportChoices::*Member;
    const char* Key;
};
inline constexpr TTableList kTableLists[] = {
    {&TExportChoices::TablePatterns, "TABLES"},
    {&TExportChoices::ExcludeTables, "EXCLUDETABLES"},
    {&TExportChoices::RowFilters, "WHERE"},
};

// The section every definition file keeps its keys in.
inline constexpr const char* kDefinitionSection = "TABSCRIBE";
// The most lines a list reads; a larger count (a damaged file) reads as this many.
inline constexpr int32_t kMaxListLines = 1000000;

// Replaces the lines with the list stored under the name: as many lines as
// N + "COUNT" says (0 for a count that is no integer, none for 0 or less),
// line i from the key N + i, empty when that key is missing.
void ReadList(const TIniFile& file, TLines& lines, const std::string& listName);
// Stores the count, then each line. Keys of a longer list stored before stay.
void WriteList(TIniFile& file, const TLines& lines, const std::string& listName);

} // namespace tabscribe
