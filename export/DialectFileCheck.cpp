/*
 * Lists a folder, picks the entries ending in .SDF and asks DialectFileProblem about each. An
 * empty string from it means nothing to report; other answers are collected in listing order,
 * which the standard library leaves unspecified.
 */
#include "export/DialectFileCheck.h"

#include "export/TargetDialect.h"
#include "platform/system/Utf8Path.h"
#include "platform/Text.h"
#include "profile/FileReplace.h"
#include "profile/ProfileText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tabscribe {

namespace {

// Why one dialect file is no target, or "" when it is one.
std::string DialectFileProblem(const std::string& path)
{
    std::optional<std::string> content;
    try {
        content = ReadExistingFile(path);
    } catch (const std::system_error& e) {
        // A folder whose name ends in .SDF is passed over without a line.
        return e.code().value() == EISDIR ? std::string() : e.what();
    }
    if (!content)
        return path + ": " + std::strerror(ENOENT);
    const TProfileText text(*content);
    bool hasSection = false;
    for (const auto& section : text.SectionNames())
        hasSection = hasSection || SameText(section, kDialectSection);
    if (!hasSection)
        return path + ": no [" + std::string(kDialectSection) + "] section";
    if (text.Find(kDialectSection, "DESCRIPTION").value_or("").empty())
        return path + ": no DESCRIPTION in [" + std::string(kDialectSection) + "]";
    return {};
}

} // namespace

std::vector<std::string> DialectFileProblems(const std::string& appDir)
{
    // Only the listing needs the "."; the file paths below are built from appDir itself, so with
    // an empty appDir they stay bare names.
    const std::string folder = appDir.empty() ? "." : appDir;
    std::vector<std::string> problems;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = Utf8OfPath(entries->path().filename());
        // The length test comes first: for a shorter name size() - 4 would wrap around and substr
        // would throw. Letter case is ignored, so mssql.sdf counts.
        if (name.size() < 4 || UpperCaseAtoZ(name.substr(name.size() - 4)) != ".SDF")
            continue;
        if (std::string problem = DialectFileProblem(appDir + name); !problem.empty())
            problems.push_back(std::move(problem));
    }
    // A failed increment also ends the loop, so this covers a listing that breaks off midway; the
    // problems found before it are kept.
    if (error)
        problems.push_back("Cannot list the dialect folder " + folder + ": " + error.message());
    return problems;
}

} // namespace tabscribe
