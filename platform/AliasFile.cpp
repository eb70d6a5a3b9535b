#include "platform/AliasFile.h"

#include "platform/Text.h"
#include "profile/ProfileText.h"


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

} // namespace

std::vector<TAliasDefinition> ReadAliasFile(const std::filesystem::path& file)
{
    const TProfileText text = ReadProfileText(file.string());
    std::vector<TAliasDefinition> aliases;
    for (const std::string& section : text.SectionNames()) {
        TAliasDefinition alias;
        alias.Name = section;
        text.ForEachKey(section, [&alias](std::string_view key, const std::string& value) {
            alias.Keys.emplace_back(std::string(key), value);
        });
        alias.Driver = UpperCaseAtoZ(alias.Key("DRIVER"));
        alias.Path = ResolvePath(file, alias.Key("PATH"));
        aliases.push_back(std::move(alias));
    }
    return aliases;
}

} // namespace tabscribe
