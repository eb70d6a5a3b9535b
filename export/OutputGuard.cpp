#include "export/OutputGuard.h"

#include "export/ExportChoices.h"
#include "platform/Errors.h"
#include "platform/session/Session.h"

#include <filesystem>
#include <sys/stat.h>

namespace tabscribe {

namespace {

std::string ResolvedPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved
        = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
}

} // namespace

bool IsSameFile(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty())
        return false;
    struct stat a {
    }, b{};
    const bool firstExists = ::stat(first.c_str(), &a) == 0;
    const bool secondExists = ::stat(second.c_str(), &b) == 0;
    if (firstExists && secondExists)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return ResolvedPath(first) == ResolvedPath(second);
}

void CheckScriptIsNoInput(const std::string& scriptFile, const std::vector<TRunInput>& inputs)
{
    for (const TRunInput& input : inputs) {
        if (IsSameFile(scriptFile, input.Path))
            throw EInOutError("The script file " + scriptFile + " is " + input.What + " (" + input.Path
                              + ") that this export reads; nothing was written. Choose another script file");
    }
}

void CheckScriptIsNoInput(const TExportChoices& choices, TSession& session, const std::vector<TRunInput>& otherInputs)
{
    std::vector<TRunInput> inputs = otherInputs;
    inputs.push_back({choices.TargetPath, "the dialect file"});
    for (const auto& file : session.AliasFiles())
        inputs.push_back({file.string(), "an aliases file"});
    for (const auto& file : session.Database(choices.Alias).SourceFiles())
        inputs.push_back({file.string(), "a source file of alias " + choices.Alias});
    CheckScriptIsNoInput(choices.ScriptFile, inputs);
}

} // namespace tabscribe
