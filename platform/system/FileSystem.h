#pragma once
// The few calls on files, processes and the environment that differ between
// Linux and Windows (FileSystem_posix.cpp, FileSystem_windows.cpp). Files
// are C library descriptors on both; paths are UTF-8 texts. Failures give
// -1 (or false) with errno set, as the C library does.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tabscribe::system {

// The name that stands for standard output as a script file.
inline constexpr const char* kStandardOutput = "/dev/stdout";

// Creates or empties the file and opens it for writing bytes as they are
// (no line-end translation); kStandardOutput gives a descriptor of standard
// output, switched to bytes as they are.
int CreateForWriting(const std::string& path);
// Opens an existing file for reading; a FIFO in its place is not waited on.
int OpenForReading(const std::filesystem::path& path);
// read(2), write(2), close(2), pread(2), ftruncate(2); EINTR is retried.
long long ReadSome(int fd, char* buffer, std::size_t length);
long long WriteSome(int fd, const char* data, std::size_t length);
long long ReadAt(int fd, char* buffer, std::size_t length, std::uint64_t offset);
int CloseFile(int fd);
bool TruncateFile(int fd, std::uint64_t size);
// Gives back the memory of the whole pages of a read-only file mapping in
// [start, start + length): they are read from the file again when needed
// (best effort; nothing where the system has no such call).
void ReleaseMappedPages(const void* start, std::size_t length);
// Asks the system to start writing a range of the file to the disk (best
// effort; nothing where the system has no such call).
void StartWriteback(int fd, std::uint64_t from, std::uint64_t length);

// A file's identity on its machine: two paths name the same file when
// these are equal (device and inode; volume serial number and file index).
struct TFileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    bool operator==(const TFileIdentity&) const = default;
};
std::optional<TFileIdentity> FileIdentity(const std::string& path);
// True for an existing file that is neither a regular file nor a folder
// (a device, a pipe): such a script file is written in place.
bool IsDeviceOrPipe(const std::string& path);

// The running program's file; empty when the system does not say.
std::filesystem::path ProgramFile();
// The value of an environment variable as UTF-8; nothing when unset.
std::optional<std::string> Environment(const char* name);
// The folder of the user's settings: $XDG_CONFIG_HOME or ~/.config on
// Linux, %APPDATA% on Windows; empty when none is known.
std::filesystem::path UserConfigFolder();
// Gives the calling thread a lower priority (niceness on Linux).
void LowerThreadPriority(int niceness);
// Names the calling thread for debuggers and process lists.
void NameThread(const char* name);

} // namespace tabscribe::system
