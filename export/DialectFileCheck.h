#pragma once
// Why the *.SDF files of a dialect folder give no target: the folder cannot
// be listed, a file cannot be read, is no regular file, has no [SQLDEF]
// section or no DESCRIPTION.

#include <string>
#include <vector>

namespace tabscribe {

// One line per unusable dialect file of the folder ("MSSQL.SDF: Permission
// denied"), or one line for the folder itself when it cannot be listed;
// empty when every *.SDF file is a target. appDir ends with "/".
std::vector<std::string> DialectFileProblems(const std::string& appDir);

} // namespace tabscribe
