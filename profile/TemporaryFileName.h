#pragma once
// The names of the temporary files a replacement writes beside its target:
// ".NAME.tmp<pid>-<n>", so that one a killed process left can be known.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabscribe {

// ".NAME.tmp<pid>-": the start of every such name of the process.
std::string TemporaryFileStem(const std::string& name, std::uint64_t pid);
// The process id in a temporary file's name made for the target named
// `name`; nothing when the name is not exactly of that form.
std::optional<std::uint64_t> TemporaryFileOwner(std::string_view entry, const std::string& name);

} // namespace tabscribe
