#pragma once
// Export definition files (*.TSD): section "TABSCRIBE" with ALIAS, TARGET,
// the ten option flags and six lists (N + "COUNT", N + "0", N + "1", ...).

#include "export/ExportChoices.h"
#include "profile/IniFile.h"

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

// Puts the file's choices into `choices`. ALIAS and TARGET select the first
// entry of the lists that equals them without regard to letter case; no
// match keeps the current choice. Flags default to their current state.
// Lists are replaced. A missing file loads as an empty file.
void LoadDefinitions(const std::string& fileName, TExportChoices& choices, const TDefinitionLists& lists);
// Writes the choices (the script file name is not saved). Throws
// EIniFileException when a write is refused.
void SaveDefinitions(const std::string& fileName, const TExportChoices& choices);

void ReadList(const TIniFile& file, TLines& lines, const std::string& listName);
void WriteList(TIniFile& file, const TLines& lines, const std::string& listName);

} // namespace tabscribe
