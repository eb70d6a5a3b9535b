#include "platform/TableFileOptions.h"

#include "platform/Text.h"

#include <cctype>
#include <system_error>

namespace tabscribe {

namespace fs = std::filesystem;

void SetAliasCodePage(TTableFileOptions& options, std::string_view value)
{
    const auto trim = [](std::string_view text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        return text;
    };
    value = trim(value);
    const bool forced = !value.empty() && value.back() == '!';
    if (forced)
        value = trim(value.substr(0, value.size() - 1));
    options.DefaultCodePage = std::string(value);
    options.ForceCodePage = forced && !value.empty();
}

std::vector<fs::path> TableFamily(const fs::path& tableFile, const TTableFileOptions& options)
{
    if (options.Family)
        return *options.Family;
    std::vector<fs::path> family;
    const std::string stem = UpperCaseAtoZ(tableFile.stem().string());
    const fs::path folder = tableFile.has_parent_path() ? tableFile.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        if (UpperCaseAtoZ(entry->path().stem().string()) == stem && entry->is_regular_file(statusError))
            family.push_back(entry->path());
    }
    return family;
}

fs::path FamilyMember(const std::vector<fs::path>& family, const fs::path& tableFile, const std::string& extension)
{
    const fs::path exact = tableFile.stem().string() + extension;
    for (const fs::path& file : family)
        if (file.filename() == exact)
            return file;
    const std::string wanted = UpperCaseAtoZ(extension);
    for (const fs::path& file : family)
        if (UpperCaseAtoZ(file.extension().string()) == wanted)
            return file;
    return {};
}

} // namespace tabscribe
