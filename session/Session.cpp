/*
 * Loads alias definitions from a list of files and opens the database behind an alias when it is
 * first asked for. The constructor fills FAliases and the lookup table FAliasAt; Alias finds a
 * definition through them. Database hands that definition to OpenAliasDatabase and keeps the
 * driver in FOpen, so later calls get the same one until CloseDatabases.
 */
#include "session/Session.h"

#include "session/AliasFile.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Utf8Path.h"
#if TABSCRIBE_ACCESS_DRIVER
#include "platform/access/AccessDatabase.h"
#endif
#include "platform/folder/FolderDatabase.h"
#include "platform/odbc/OdbcDatabase.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace tabscribe {

TSession::TSession(std::vector<std::filesystem::path> aliasFiles) : FAliasFiles(std::move(aliasFiles))
{
    std::unordered_set<std::string> known; // upper-cased names
    for (const auto& file : FAliasFiles) {
        for (auto& alias : ReadAliasFile(file)) {
            // The first definition of a name wins, so the order of the files is their precedence.
            if (!known.insert(UpperCaseAtoZ(alias.Name)).second)
                continue;
            // Stores the position the alias is about to take, and reads its name before the move
            // below empties it; the two lines must stay in this order.
            FAliasAt.try_emplace(UpperCaseUnicode(alias.Name), FAliases.size());
            FAliases.push_back(std::move(alias));
        }
    }
}

// An explicit file or the environment variable replaces the whole list. Otherwise the user's file
// comes before the one in dataDir, so its aliases win when both define a name.
std::vector<std::filesystem::path> TSession::DefaultAliasFiles(const std::filesystem::path& dataDir,
                                                               const std::string& explicitFile)
{
    if (!explicitFile.empty())
        return {PathFromUtf8(explicitFile)};
    if (const auto fromEnvironment = system::Environment("TABSCRIBE_ALIASES"); fromEnvironment && !fromEnvironment->empty())
        return {PathFromUtf8(*fromEnvironment)};
    const std::filesystem::path config = system::UserConfigFolder();
    std::vector<std::filesystem::path> files;
    // With an empty folder the joined path would be relative and would depend on the current
    // directory.
    if (!config.empty())
        files.push_back(config / "tabscribe" / "aliases.ini");
    files.push_back(dataDir / "aliases.ini");
    return files;
}

std::vector<std::string> TSession::GetAliasNames() const
{
    std::vector<std::string> names;
    for (const auto& alias : FAliases)
        names.push_back(alias.Name);
    return names;
}

const TAliasDefinition& TSession::Alias(const std::string& alias) const
{
    if (alias.empty())
        throw EDatabaseError("No alias chosen");
    if (const auto found = FAliasAt.find(UpperCaseUnicode(alias)); found != FAliasAt.end())
        return FAliases[found->second];
    throw EDatabaseError("Unknown alias: " + alias);
}

TDatabaseDriver& TSession::Database(const std::string& alias)
{
    const TAliasDefinition& definition = Alias(alias);
    // Compares the name as the definition spells it, not as the caller typed it, so "db" and "DB"
    // share one open database.
    for (auto& [name, database] : FOpen)
        if (name == definition.Name)
            return *database;
    // When opening throws, nothing is added to FOpen and the next call tries again.
    FOpen.emplace_back(definition.Name, OpenAliasDatabase(definition));
    return *FOpen.back().second;
}

std::vector<std::string> TSession::GetTableNames(const std::string& alias)
{
    return Database(alias).TableNames();
}

// References that Database returned must not be used after this.
void TSession::CloseDatabases()
{
    FOpen.clear();
}

// Driver is matched exactly, in the upper case ReadAliasFile gives it.
std::unique_ptr<TDatabaseDriver> OpenAliasDatabase(const TAliasDefinition& alias)
{
    try {
        if (alias.Driver == "SQLITE")
            return std::make_unique<TSqliteDatabase>(alias.Path);
        if (alias.Driver == "STANDARD")
            return std::make_unique<TFolderDatabase>(alias);
        if (alias.Driver == "MSACCESS")
#if TABSCRIBE_ACCESS_DRIVER
            return std::make_unique<TAccessDatabase>(alias.Name, alias.Path);
#else
            throw EDatabaseError("this build of Tabscribe has no Access driver (DRIVER=MSACCESS): "
                                 "export the file with the Linux build, or through an ODBC data "
                                 "source of Microsoft's Access driver (DRIVER=ODBC)");
#endif
        if (alias.Driver == "ODBC")
            return std::make_unique<TOdbcDatabase>(alias);
    } catch (const EDatabaseError& e) {
        // Failures of the drivers above gain the alias name here; exceptions of other types pass
        // through unchanged.
        throw EDatabaseError("Alias " + alias.Name + ": " + e.what());
    }
    // Thrown outside the try block, so the alias name is not put in front twice.
    throw EDatabaseError("Alias " + alias.Name + ": unknown driver '" + alias.Driver
                         + "' (expected SQLITE, STANDARD, MSACCESS or ODBC)");
}

} // namespace tabscribe
