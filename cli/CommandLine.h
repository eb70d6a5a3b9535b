#pragma once
// The command line of tabscribe-cli: options into export choices.

#include "export/ExportChoices.h"

#include <optional>
#include <string>

namespace tabscribe {

struct TCommandLine {
    TExportChoices Choices;
    std::string Target;         // --target description; empty: the first target
    std::string DialectDir;     // --dialect-dir; empty: the program's folder
    std::string AliasesFile;    // --aliases
    std::string Definition;     // --definition, loaded before the other options apply
    std::string SaveDefinition; // --save-definition
    std::string Report;         // --report: the run's report as JSON
    bool ListAliases = false;
    bool ListTargets = false;
    bool Quiet = false;
    bool AliasGiven = false;
    bool OutputGiven = false;
};

} // namespace tabscribe
