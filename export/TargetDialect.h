#pragma once
// Target dialect files (*.SDF): one section "SQLDEF" with a DESCRIPTION,
// one type template per field data type (FIELD_STRING=VARCHAR(%FS%), ...)
// and the settings of the script's literals and statements. A run reads
// all but the description into a TDialect (Dialect.h).

#include "platform/FieldType.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tabscribe {

inline constexpr const char* kDialectSection = "SQLDEF";

struct TTargetEntry {
    std::string Description; // shown in the target list
    std::string Path;        // the dialect file's full path
};

// Finds the *.SDF files of a folder (letter case ignored; folders skipped,
// hidden files listed; in directory order, not sorted) and returns one
// entry per file whose DESCRIPTION is not empty. appDir ends with "/".
std::vector<TTargetEntry> LoadTargets(const std::string& appDir);

// The folder of the dialect files and of the aliases.ini that comes with the
// programs: the program's own folder when it holds a dialect file (a build
// folder, where the build puts them beside the programs); else the
// installation's data folder seen from the program's (bin/../share/tabscribe)
// when it is there; else the program's folder. Ends with "/".
std::string DataFolder(const std::filesystem::path& programDir);

// The dialect file key of a field data type ("FIELD_STRING"), or "" for a
// type that has none.
std::string FieldTypeKey(TFieldType type);

// Replaces %FS% by the size and %FP% by the precision; every other token
// (the text between two "%") stands for nothing; an open token is dropped.
std::string ExpandTypeTemplate(const std::string& typeTemplate, int size, int precision);

} // namespace tabscribe
