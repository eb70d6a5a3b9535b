#pragma once
// Reading alias definitions from one profile file: every section is an
// alias; DRIVER names the driver, PATH the database (relative to the file).

#include "platform/Driver.h"

#include <filesystem>
#include <vector>

namespace tabscribe {

// The aliases of one file, in file order; a missing file has none.
std::vector<TAliasDefinition> ReadAliasFile(const std::filesystem::path& file);

} // namespace tabscribe
