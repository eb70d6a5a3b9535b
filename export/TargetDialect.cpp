/*
 * Locates the dialect files of the export targets and turns field types into the text a dialect
 * uses. LoadTargets and DataFolder recognise a dialect file by the same test, so a folder counts
 * as holding dialects by the rule that later lists them. LoadTargets joins folder and file name
 * without adding a separator, which is why DataFolder ends its result with a slash. FieldTypeKey
 * gives the key under which a type's template is stored, and ExpandTypeTemplate fills such a
 * template in.
 */
#include "export/TargetDialect.h"

#include "platform/Text.h"
#include "platform/system/Utf8Path.h"
#include "profile/IniFile.h"

#include <array>
#include <filesystem>

namespace tabscribe {

namespace {

bool MatchesDialectPattern(const std::string& fileName)
{
    return fileName.size() >= 4 && UpperCaseAtoZ(fileName.substr(fileName.size() - 4)) == ".SDF";
}

} // namespace

std::vector<TTargetEntry> LoadTargets(const std::string& appDir)
{
    std::vector<TTargetEntry> targets;
    std::error_code error;
    // A folder that can't be opened sets error, so the loop is skipped and the list stays empty;
    // nothing is thrown.
    std::filesystem::directory_iterator entries(appDir.empty() ? "." : appDir, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = Utf8OfPath(entries->path().filename());
        if (!MatchesDialectPattern(name) || entries->is_directory(error))
            continue;
        const std::string path = appDir + name;
        // A missing description reads as empty, which keeps the file out of the list.
        const std::string description = TIniFile(path).ReadString(kDialectSection, "DESCRIPTION", "");
        if (!description.empty())
            targets.push_back({description, path});
    }
    return targets;
}

std::string DataFolder(const std::filesystem::path& programDir)
{
    const auto withSlash = [](const std::filesystem::path& dir) {
        std::string text = Utf8OfPath(dir);
        if (text.empty() || text.back() != '/')
            text += '/';
        return text;
    };
    std::error_code error;
    std::filesystem::directory_iterator entries(programDir.empty() ? "." : programDir, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
        if (MatchesDialectPattern(Utf8OfPath(entries->path().filename())) && !entries->is_directory(error))
            return withSlash(programDir);
    // The ".." is folded by text alone: /usr/bin with ../share/tabscribe gives
    // /usr/share/tabscribe.
    const std::filesystem::path installed = (programDir / TABSCRIBE_DATA_FROM_BIN).lexically_normal();
    if (std::filesystem::is_directory(installed, error))
        return withSlash(installed);
    return withSlash(programDir);
}

std::string FieldTypeKey(TFieldType type)
{
    // Indexed by the enumerator's value, so the order must follow TFieldType. Too many keys would
    // not compile, but too few would leave null pointers at the end, from which no string may be
    // built.
    static constexpr std::array<const char*, FieldTypeCount> keys
        = {"FIELD_UNKNOWN",  "FIELD_STRING",      "FIELD_SMALLINT", "FIELD_INTEGER",   "FIELD_WORD",
           "FIELD_BOOLEAN",  "FIELD_FLOAT",       "FIELD_CURRENCY", "FIELD_BCD",       "FIELD_DATE",
           "FIELD_TIME",     "FIELD_DATETIME",    "FIELD_BYTES",    "FIELD_VARBYTES",  "FIELD_AUTOINC",
           "FIELD_BLOB",     "FIELD_MEMO",        "FIELD_GRAPHIC",  "FIELD_FMTMEMO",   "FIELD_PARADOXOLE",
           "FIELD_DBASEOLE", "FIELD_TYPEDBINARY", "FIELD_CURSOR",   "FIELD_FIXEDCHAR", "FIELD_WIDESTRING",
           "FIELD_LARGEINT", "FIELD_ADT",         "FIELD_ARRAY",    "FIELD_REFERENCE", "FIELD_DATASET"};
    const int ordinal = static_cast<int>(type);
    if (ordinal < 0 || ordinal >= FieldTypeCount)
        return {};
    return keys[static_cast<size_t>(ordinal)];
}

// DECIMAL(%FS%,%FP%) with size 10 and precision 2 gives DECIMAL(10,2). Token names are compared
// exactly, letter case included, and "%%" is an empty token, so a template can't produce a percent
// sign.
std::string ExpandTypeTemplate(const std::string& typeTemplate, int size, int precision)
{
    std::string output, token;
    bool inToken = false;
    for (char c : typeTemplate) {
        if (!inToken) {
            if (c == '%')
                inToken = true;
            else
                output += c;
        } else if (c == '%') {
            if (token == "FS")
                output += std::to_string(size);
            else if (token == "FP")
                output += std::to_string(precision);
            token.clear();
            inToken = false;
        } else {
            token += c;
        }
    }
    return output;
}

} // namespace tabscribe
