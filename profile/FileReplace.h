#pragma once
// Whole-file reads and all-or-nothing replacements of files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tabscribe {

// The most a profile, list or other side file may hold: far above any real
// one, low enough that a device or a runaway file is refused, not read.
inline constexpr std::uint64_t kSideFileSizeCap = 64u << 20;

// The file's bytes, or nothing when no file stands at the path. Only a
// regular file of at most kSideFileSizeCap bytes is read; a folder, a pipe
// or a device (which would block or never end) and a larger file are
// refused without reading. Throws std::system_error for every failure
// (a folder in the way, no right to read, not a regular file, too large);
// its message names the file and the reason.
std::optional<std::string> ReadExistingFile(const std::string& path);

// A new file beside a target that takes the target's place only when
// committed, so a reader sees either the old or the new content, never a
// part of it. The temporary file is ".NAME.tmp<pid>-<n>" in the target's
// folder, created exclusively: runs writing the same target each write
// their own, and the last to commit wins whole. Symbolic links are followed
// and their target replaced. The old file's permission bits (and, when
// allowed, its owner) carry over; a new file gets 0666 less the umask. A
// read-only file (no write bit set, or no right to write it) is refused
// like the platform refuses it, also for root. Every failure throws
// std::system_error; the target then stays as it was. Unless committed or
// kept, the temporary file is removed when the object goes; one that a
// killed process left is removed by the next replacement of the same
// target (RemoveStaleTemporaryFiles).
class TReplacementFile {
public:
    explicit TReplacementFile(const std::string& path);
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    int Fd() const { return FFd; }
    const std::filesystem::path& Target() const { return FTarget; }
    const std::filesystem::path& TemporaryPath() const { return FTemporary; }

    void Write(std::string_view content);
    // Gives the content the target's place: permissions, sync, close, rename.
    void Commit();
    // Closes the temporary file and moves it to another name (replacing a
    // file there) instead of the target; true when it is there. No throw.
    bool KeepAs(const std::filesystem::path& other) noexcept;

private:
    std::filesystem::path FTarget;
    std::filesystem::path FTemporary;
    std::optional<std::uint32_t> FOldMode;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> FOldOwner;
    int FFd = -1;
    bool FDone = false;
};

// Removes the temporary files of replacements of the target that their
// process left behind when it was killed: only regular files beside the
// target named exactly ".NAME.tmp<pid>-<n>", owned by this user, whose
// process no longer exists and whose lock no process holds. Best effort:
// anything else, and every failure, is left as it is.
void RemoveStaleTemporaryFiles(const std::filesystem::path& target);

// Gives the file the content all at once (TReplacementFile).
void ReplaceFileContent(const std::string& path, std::string_view content);

} // namespace tabscribe
