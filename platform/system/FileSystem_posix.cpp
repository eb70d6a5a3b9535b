/*
 * Carries the program's file, environment and thread calls out with Linux system calls. Files are
 * plain descriptors that the caller owns: the two opening functions return one, or -1 with errno
 * set, the read, write and truncate calls work on it, and CloseFile ends it. The path questions
 * below open nothing and answer a failed lookup with an empty value or false.
 */
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabscribe::system {

int CreateForWriting(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int OpenForReading(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

long long ReadSome(int fd, char* buffer, std::size_t length)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, length);
        // A signal that arrives before any byte moved is no failure, so only EINTR repeats the
        // call; 0 means end of file.
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

long long WriteSome(int fd, const char* data, std::size_t length)
{
    for (;;) {
        const ssize_t written = ::write(fd, data, length);
        if (written >= 0 || errno != EINTR)
            return written;
    }
}

long long ReadAt(int fd, char* buffer, std::size_t length, std::uint64_t offset)
{
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int CloseFile(int fd)
{
    // Not repeated on EINTR: Linux has released the number by then, and a second close could hit a
    // descriptor another thread just got.
    return ::close(fd);
}

bool TruncateFile(int fd, std::uint64_t size)
{
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

void ReleaseMappedPages(const void* start, std::size_t length)
{
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
    // Rounds inwards, so only pages wholly inside the range go. With 4096-byte pages, start 5000
    // and length 10000 give 8192 to 12288, one page; length 2000 gives 8192 and 4096, so nothing
    // is released.
    const uintptr_t first = (begin + page - 1) / page * page, last = (begin + length) / page * page;
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void StartWriteback(int fd, std::uint64_t from, std::uint64_t length)
{
    ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

std::optional<TFileIdentity> FileIdentity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return TFileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool IsDeviceOrPipe(const std::string& path)
{
    if (path == kStandardOutput)
        return true;
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

std::filesystem::path ProgramFile()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe;
}

std::optional<std::string> Environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

std::filesystem::path UserConfigFolder()
{
    // A variable that is set but empty counts as unset; with neither usable the result is an empty
    // path.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    return {};
}

void LowerThreadPriority(int niceness)
{
    // On Linux a thread id given here changes that thread alone. The value is an absolute
    // niceness, not a step.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
}

void NameThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

} // namespace tabscribe::system
