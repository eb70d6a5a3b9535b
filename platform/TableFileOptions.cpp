/*
 * Interprets the code page setting of an alias and finds the files that belong with a table file.
 * TableFamily gathers the candidates, from a ready list or by walking the folder, and asks
 * ClipperIndexOwner which loosely named indexes are the table's. FamilyMember then picks one file
 * out of such a list by extension. Stems and extensions are compared in A to Z capitals, so other
 * letters must match exactly.
 */
#include "platform/TableFileOptions.h"

#include "platform/Text.h"
#include "platform/system/Utf8Path.h"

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
    // " CP850 ! " is trimmed to "CP850 !", loses its mark and is trimmed again to "CP850". A lone
    // "!" leaves no name, so nothing is forced.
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
    // Indexes with longer names wait here, because their owner is known only once the stems of all
    // .DBF files in the folder have been seen.
    std::vector<fs::path> family, clipperIndexes;
    std::set<std::string> dbaseStems;
    const std::string stem = UpperCaseAtoZ(Utf8OfPath(tableFile.stem()));
    const fs::path folder = tableFile.has_parent_path() ? tableFile.parent_path() : fs::path(".");
    std::error_code error;
    // The error_code overloads keep an unreadable folder from throwing: the walk just ends, with
    // what was found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        if (!entry->is_regular_file(statusError))
            continue;
        const std::string entryStem = UpperCaseAtoZ(Utf8OfPath(entry->path().stem()));
        const std::string extension = UpperCaseAtoZ(Utf8OfPath(entry->path().extension()));
        if (entryStem == stem)
            family.push_back(entry->path());
        else if (extension == ".NTX" && entryStem.starts_with(stem))
            clipperIndexes.push_back(entry->path());
        if (extension == ".DBF")
            dbaseStems.insert(entryStem);
    }
    for (fs::path& index : clipperIndexes)
        if (ClipperIndexOwner(UpperCaseAtoZ(Utf8OfPath(index.stem())), dbaseStems) == stem)
            family.push_back(std::move(index));
    return family;
}

std::string ClipperIndexOwner(const std::string& indexStem, const std::set<std::string>& dbaseStems)
{
    // Tries the whole stem first and drops one character at a time from its end, so the first hit
    // is the longest.
    for (size_t length = indexStem.size(); length > 0; --length)
        if (dbaseStems.count(indexStem.substr(0, length)))
            return indexStem.substr(0, length);
    return {};
}

fs::path FamilyMember(const std::vector<fs::path>& family, const fs::path& tableFile, const std::string& extension)
{
    // The exact name goes first because a case-sensitive folder can hold both "a.DBT" and "a.dbt".
    const fs::path exact = PathFromUtf8(Utf8OfPath(tableFile.stem()) + extension);
    for (const fs::path& file : family)
        if (file.filename() == exact)
            return file;
    const std::string wanted = UpperCaseAtoZ(extension);
    for (const fs::path& file : family)
        if (UpperCaseAtoZ(Utf8OfPath(file.extension())) == wanted)
            return file;
    return {};
}

} // namespace tabscribe
