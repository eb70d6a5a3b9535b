/*
 * Refuses a run whose output files would overwrite something it reads, overwrite each other, or
 * later be picked up as a table of the source. The full check collects the outputs and the inputs
 * as lists of paths with descriptions, then compares them pair by pair through one test of file
 * identity. The first clash throws, with a message built from both descriptions, so the check has
 * to run before any output is opened.
 */
#include "export/OutputGuard.h"

#include "export/ExportChoices.h"
#include "export/ScriptWriter.h"
#include "platform/Errors.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Utf8Path.h"
#include "session/Session.h"

#include <filesystem>

namespace tabscribe {

namespace {

std::string ResolvedPath(const std::string& path)
{
    // The error code overload keeps a path that cannot be resolved from throwing; such a path is
    // compared in its lexically tidied form, where "a/./b" and "a/b" are equal. The weakly
    // canonical form also accepts a file that does not exist yet, as a new script usually does
    // not.
    std::error_code error;
    const std::filesystem::path resolved
        = std::filesystem::weakly_canonical(std::filesystem::absolute(PathFromUtf8(path), error), error);
    return Utf8OfPath(error ? PathFromUtf8(path).lexically_normal() : resolved);
}

} // namespace

bool IsSameFile(const std::string& first, const std::string& second)
{
    // An empty path stands for no file, so two empty paths do not clash.
    if (first.empty() || second.empty())
        return false;
    const std::optional<system::TFileIdentity> a = system::FileIdentity(first);
    const std::optional<system::TFileIdentity> b = system::FileIdentity(second);
    // Identities are compared only when both were obtained, which catches one file reached by two
    // names, such as a hard link. If either is absent, the resolved paths decide.
    if (a && b)
        return *a == *b;
    return ResolvedPath(first) == ResolvedPath(second);
}

void CheckScriptIsNoInput(const std::string& scriptFile, const std::vector<TRunInput>& inputs)
{
    // Tests the script path alone; the overload that takes the export choices also covers the
    // partial script and the source's tables.
    for (const TRunInput& input : inputs) {
        if (IsSameFile(scriptFile, input.Path))
            throw EInOutError("The script file " + scriptFile + " is " + input.What + " (" + input.Path
                              + ") that this export reads; nothing was written. Choose another script file");
    }
}

std::vector<TRunOutput> ScriptOutputs(const std::string& scriptFile)
{
    std::vector<TRunOutput> outputs{{scriptFile, "the script file"}};
    // A script written in place has no separate partial file, so only the script itself is listed.
    if (!IsWrittenInPlace(scriptFile))
        outputs.push_back({PartialScriptName(scriptFile), "the partial script a failed run keeps"});
    return outputs;
}

void CheckOutputs(const std::vector<TRunOutput>& outputs, const std::vector<TRunInput>& inputs,
                  TDatabaseDriver* source, const std::string& alias)
{
    for (size_t i = 0; i < outputs.size(); ++i) {
        const TRunOutput& output = outputs[i];
        for (const TRunInput& input : inputs)
            if (IsSameFile(output.Path, input.Path))
                throw EInOutError("Cannot write " + output.What + " " + output.Path + ": it is " + input.What
                                  + " (" + input.Path + ") that this export reads; nothing was written");
        // Looking only at earlier outputs tests each pair once and never an output against itself:
        // with three outputs the pairs are 1-0, 2-0 and 2-1.
        for (size_t j = 0; j < i; ++j)
            if (IsSameFile(output.Path, outputs[j].Path))
                throw EInOutError("Cannot write " + output.What + " " + output.Path + ": it is also "
                                  + outputs[j].What + " (" + outputs[j].Path + "); nothing was written");
        // An output can be a new file that matches no input and still lie where the alias looks
        // for tables, so the driver is asked as well.
        if (source && source->ReadsAsTable(output.Path))
            throw EInOutError("Cannot write " + output.What + " " + output.Path + ": alias " + alias
                              + " would read it as one of its tables; nothing was written");
    }
}

std::vector<TRunInput> RunInputs(const TExportChoices& choices, TSession& session,
                                 const std::vector<TRunInput>& otherInputs, TDatabaseDriver* source,
                                 const std::string& alias)
{
    std::vector<TRunInput> inputs = otherInputs;
    inputs.push_back({choices.TargetPath, "the dialect file"});
    for (const auto& file : session.AliasFiles())
        inputs.push_back({Utf8OfPath(file), "an aliases file"});
    // Without a source the list holds only the other inputs, the dialect file and the aliases
    // files.
    if (source)
        for (const auto& file : source->SourceFiles())
            inputs.push_back({Utf8OfPath(file), "a source file of alias " + alias});
    return inputs;
}

void CheckScriptIsNoInput(const TExportChoices& choices, TSession& session, const std::vector<TRunInput>& otherInputs)
{
    TDatabaseDriver& source = session.Database(choices.Alias);
    CheckOutputs(ScriptOutputs(choices.ScriptFile), RunInputs(choices, session, otherInputs, &source, choices.Alias),
                 &source, choices.Alias);
}

} // namespace tabscribe
