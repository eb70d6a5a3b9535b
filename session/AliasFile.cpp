#include "session/AliasFile.h"

#include "platform/Errors.h"
#include "platform/system/Utf8Path.h"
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
    std::filesystem::path resolved = PathFromUtf8(path);
    if (resolved.is_relative())
        resolved = std::filesystem::absolute(file).parent_path() / resolved;
    return Utf8OfPath(resolved.lexically_normal());
}

// The file's text; a missing file is an empty one, any other failure
// (a folder, a pipe, a device, no right to read) is reported.
TProfileText ReadAliasText(const std::filesystem::path& file)
{
    try {
        return TProfileText(ReadExistingFile(Utf8OfPath(file)).value_or(std::string()));
    } catch (const std::system_error& e) {
        throw EInOutError(std::string("Cannot read the aliases file ") + e.what());
    }
}

// A NUL cannot be part of a path, a driver or a login, and would cut every
// message that quotes the value: a line that holds one is refused.
std::string ShownWithNul(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

void RefuseNul(const std::filesystem::path& file, const std::string& alias,
               const std::vector<std::pair<std::string, std::string>>& keys)
{
    const auto where = [&](const std::string& detail) {
        return EInOutError("The aliases file " + Utf8OfPath(file) + " holds a NUL character in alias '"
                           + ShownWithNul(alias) + "'" + detail);
    };
    if (alias.find('\0') != std::string::npos)
        throw where("");
    for (const auto& [key, value] : keys)
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            throw where(", key " + ShownWithNul(key));
}

} // namespace

std::vector<TAliasDefinition> ReadAliasFile(const std::filesystem::path& file)
{
    std::vector<TAliasDefinition> aliases;
    for (auto& section : ReadAliasText(file).Sections()) {
        RefuseNul(file, section.Name, section.Keys);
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
