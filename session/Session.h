#pragma once
// The database session: the aliases a user has defined and the tables
// behind each. Aliases come from profile files, one section per alias:
//
//   [DEMO]
//   DRIVER=SQLITE          SQLITE, STANDARD (a folder of Paradox/dBase tables) or ODBC
//   PATH=demo.db           relative paths start at the folder of the defining file
//
// Files are read in the order given; the first definition of a name wins.

#include "platform/Driver.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabscribe {

class TSession {
public:
    TSession() = default;
    explicit TSession(std::vector<std::filesystem::path> aliasFiles);

    // The alias files a program reads: the explicit file (from --aliases or
    // TABSCRIBE_ALIASES) alone when given, otherwise the user's
    // $XDG_CONFIG_HOME/tabscribe/aliases.ini and then aliases.ini in the
    // program's data folder (DataFolder: beside the program in a build
    // folder, share/tabscribe when installed).
    static std::vector<std::filesystem::path> DefaultAliasFiles(const std::filesystem::path& dataDir,
                                                                const std::string& explicitFile);

    // The alias files this session was made from, in the order read.
    const std::vector<std::filesystem::path>& AliasFiles() const { return FAliasFiles; }
    // Every alias name, in the order of definition.
    std::vector<std::string> GetAliasNames() const;
    // The tables of the alias, without extension and system tables, in the
    // source's order. Throws EDatabaseError for an unknown alias or a
    // database that cannot be opened.
    std::vector<std::string> GetTableNames(const std::string& alias);
    // The opened database of an alias; opened once and kept for the session.
    TDatabaseDriver& Database(const std::string& alias);
    const TAliasDefinition& Alias(const std::string& alias) const;
    // Forgets every opened database (the next use opens it again).
    void CloseDatabases();

private:
    std::vector<std::filesystem::path> FAliasFiles;
    std::vector<TAliasDefinition> FAliases;
    std::unordered_map<std::string, size_t> FAliasAt; // by UpperCaseUnicode of the name
    std::vector<std::pair<std::string, std::unique_ptr<TDatabaseDriver>>> FOpen;
};

// Opens the database an alias names, by its DRIVER key.
std::unique_ptr<TDatabaseDriver> OpenAliasDatabase(const TAliasDefinition& alias);

} // namespace tabscribe
