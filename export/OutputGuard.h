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

// True when both paths name the same file: the same device and inode when
// both exist, otherwise the same path once links and dots are resolved.
bool IsSameFile(const std::string& first, const std::string& second);

// Throws EInOutError naming the script, the input and what it is when the
// script is one of the inputs; nothing is touched.
void CheckScriptIsNoInput(const std::string& scriptFile, const std::vector<TRunInput>& inputs);

class TSession;
struct TExportChoices;

// The check for a whole run: the alias's source files, the dialect file,
// the session's aliases files and what the front end read (otherInputs).
void CheckScriptIsNoInput(const TExportChoices& choices, TSession& session, const std::vector<TRunInput>& otherInputs);

} // namespace tabscribe
