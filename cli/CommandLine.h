#pragma once
// The command line of tabscribe-cli: options into export choices.

#include "export/ExportChoices.h"

#include <optional>
#include <string>
#include <vector>

namespace tabscribe {

struct TCommandLine {
    TExportChoices Choices;
    std::string Target;         // --target description; empty: the first target
    std::string DialectDir;     // --dialect-dir; empty: the program's folder
    std::string AliasesFile;    // --aliases
    std::string Definition;     // --definition, loaded before the other options apply
    std::string SaveDefinition; // --save-definition
    std::string Report;         // --report: the run's report as JSON
    // --table, --exclude-table, --where: each replaces the list a definition
    // file gave when given at all.
    std::vector<std::string> TablePatterns;
    std::vector<std::string> ExcludeTables;
    std::vector<std::string> RowFilters;
    bool ListAliases = false;
    bool ListTargets = false;
    bool Quiet = false;
    bool AliasGiven = false;
    bool OutputGiven = false;
};

} // namespace tabscribe
