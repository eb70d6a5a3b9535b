#include "platform/AliasFile.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "profile/FileReplace.h"
#include "profile/ProfileText.h"

#include <system_error>

namespace tabscribe {

namespace {

std::string ResolvePath(const std::filesystem::path& file, const std::string& path)
{
    if (path.empty())
        return path;
    std::filesystem::path resolved(path);
    if (resolved.is_relative())
        resolved = std::filesystem::absolute(file).parent_path() / resolved;
    return resolved.lexically_normal().string();
}

// The file's text; a missing file is an empty one, any other failure
// (a folder, a pipe, a device, no right to read) is reported.
TProfileText ReadAliasText(const std::filesystem::path& file)
{
    try {
        return TProfileText(ReadExistingFile(file.string()).value_or(std::string()));
    } catch (const std::system_error& e) {
        throw EInOutError(std::string("Cannot read the aliases file ") + e.what());
    }
}

} // namespace

std::vector<TAliasDefinition> ReadAliasFile(const std::filesystem::path& file)
{
    std::vector<TAliasDefinition> aliases;
    for (auto& section : ReadAliasText(file).Sections()) {
        TAliasDefinition alias;
        alias.Name = std::move(section.Name);
        alias.Keys = std::move(section.Keys);
        alias.Driver = UpperCaseAtoZ(alias.Key("DRIVER"));
        alias.Path = ResolvePath(file, alias.Key("PATH"));
        aliases.push_back(std::move(alias));
    }
    return aliases;
}

} // namespace tabscribe
