#pragma once
// The script may not be a file the run reads: writing it would destroy a
// table, the database, the dialect or a profile before (or while) it is read.

#include <string>
#include <vector>

namespace tabscribe {

// One file a run reads, and what it is to the user ("the dialect file").
struct TRunInput {
    std::string Path;
    std::string What;
};

// One file a run writes, and what it is to the user ("the report").
struct TRunOutput {
    std::string Path;
    std::string What;
};

// True when both paths name the same file: the same device and inode when
// both exist, otherwise the same path once links and dots are resolved.
bool IsSameFile(const std::string& first, const std::string& second);

// Throws EInOutError naming the script, the input and what it is when the
// script is one of the inputs; nothing is touched.
void CheckScriptIsNoInput(const std::string& scriptFile, const std::vector<TRunInput>& inputs);

class TSession;
class TDatabaseDriver;
struct TExportChoices;

// The files the script's writing may create or replace: the script and,
// unless it is written in place, the partial script a failed run keeps.
std::vector<TRunOutput> ScriptOutputs(const std::string& scriptFile);

// Throws EInOutError when an output is one of the inputs, when two outputs
// are one file, or when the source (when given) would read an output as
// one of its tables in a later run; nothing is touched.
void CheckOutputs(const std::vector<TRunOutput>& outputs, const std::vector<TRunInput>& inputs,
                  TDatabaseDriver* source = nullptr, const std::string& alias = std::string());

// What a run reads: otherInputs, the dialect file, the session's aliases
// files and, when the source is given, its files.
std::vector<TRunInput> RunInputs(const TExportChoices& choices, TSession& session,
                                 const std::vector<TRunInput>& otherInputs, TDatabaseDriver* source,
                                 const std::string& alias);

// The check for a whole run: the script and its partial against the
// alias's source files, the dialect file, the session's aliases files and
// what the front end read (otherInputs).
void CheckScriptIsNoInput(const TExportChoices& choices, TSession& session, const std::vector<TRunInput>& otherInputs);

} // namespace tabscribe
