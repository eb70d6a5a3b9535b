/*
 * Builds and parses temporary file names that carry the process id of their writer. For the target
 * "a.ini", ".a.ini.tmp42-7" gives 42.
 */
#include "profile/TemporaryFileName.h"

#include <charconv>

namespace tabscribe {

std::string TemporaryFileStem(const std::string& name, std::uint64_t pid)
{
    return "." + name + ".tmp" + std::to_string(pid) + "-";
}

std::optional<std::uint64_t> TemporaryFileOwner(std::string_view entry, const std::string& name)
{
    const std::string stem = "." + name + ".tmp";
    if (!entry.starts_with(stem))
        return std::nullopt;
    entry.remove_prefix(stem.size());
    const size_t dash = entry.find('-');
    // Refuses ".a.tmp-7", which has no id, and ".a.tmp42-", which has no counter.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == entry.size())
        return std::nullopt;
    const std::string_view counter = entry.substr(dash + 1);
    if (counter.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t pid = 0;
    const auto [end, error] = std::from_chars(entry.data(), entry.data() + dash, pid);
    // from_chars stops at the first non-digit, so "4x2" ends short of the dash; an id beyond 64
    // bits sets the error.
    if (error != std::errc() || end != entry.data() + dash || pid == 0)
        return std::nullopt;
    return pid;
}

} // namespace tabscribe
