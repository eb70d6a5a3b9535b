#pragma once
// Whole-file reads and all-or-nothing replacements of small files.

#include <optional>
#include <string>
#include <string_view>

namespace tabscribe {

// The file's bytes, or nothing when no file stands at the path. Throws
// std::system_error for any other failure (a folder in the way, no right
// to read).
std::optional<std::string> ReadExistingFile(const std::string& path);

// Gives the file the content all at once: the content goes to a new file
// in the same folder, which then takes the place of the old one, so a
// reader sees either the old or the new content, never a part of it. The
// old file's permission bits (and, when allowed, its owner) carry over; a
// new file gets 0666 less the umask. A symbolic link is followed and its
// target replaced. A read-only file (no write bit set, or no right to
// write it) is refused like the platform refuses it, also for root.
// Throws std::system_error when the file cannot be replaced; the old file
// then stays as it was.
void ReplaceFileContent(const std::string& path, std::string_view content);

} // namespace tabscribe
