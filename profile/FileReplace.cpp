/*
 * Reads whole files and replaces them in one step. ReplaceFileContent finds the real file behind
 * any links, checks that it may be replaced, writes a temporary file beside it and renames that
 * over the target. Until the rename the target is untouched, and an exception on the way lets the
 * destructor of the temporary file clear it away. Failures are thrown as std::system_error with
 * the errno.
 */
#include "profile/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tabscribe {

namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

// An open file descriptor, closed when it goes.
class TFileHandle {
public:
    explicit TFileHandle(int fd) : FFd(fd) {}
    ~TFileHandle()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// A new file in a folder that is removed again unless Keep() is called.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::filesystem::path& target)
    {
        // The process id separates running processes and the atomic counter the threads within
        // one: for "app.ini" in process 412 the first name is ".app.ini.tmp412-0".
        static std::atomic<unsigned> counter{0};
        const std::string stem = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            // The same folder as the target means the same file system, which rename needs.
            FPath = target.parent_path() / (stem + std::to_string(counter++));
            // O_EXCL refuses a name that already exists, so no other file is overwritten. Only
            // that refusal leads to the next number; other errors end the loop at once.
            FFd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (FFd >= 0 || errno != EEXIST)
                break;
        }
        if (FFd < 0)
            ThrowErrno(errno, "create " + FPath.string());
    }
    ~TTemporaryFile()
    {
        if (FFd >= 0)
            ::close(FFd);
        // Without Keep() the name is removed, whichever step failed. A constructor that throws
        // never gets here, but then it created no file either.
        if (!FKept)
            ::unlink(FPath.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    int Fd() const { return FFd; }
    const std::filesystem::path& Path() const { return FPath; }
    void CloseFile()
    {
        const int result = ::close(FFd);
        // Cleared before the error check, so that the destructor does not close the same number
        // again when this throws.
        FFd = -1;
        if (result != 0)
            ThrowErrno(errno, "close " + FPath.string());
    }
    void Keep() { FKept = true; }

private:
    std::filesystem::path FPath;
    int FFd = -1;
    bool FKept = false;
};

void WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that moves nothing is turned into EIO, since repeating it could loop for ever. A
        // short write is normal: after 4 of 10 bytes the loop goes on with the other 6.
        if (written <= 0)
            ThrowErrno(written < 0 ? errno : EIO, "write");
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The path a write really changes: symbolic links followed, also to a
// target that does not exist yet.
std::filesystem::path FinalTarget(std::filesystem::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        // A path that does not exist is no link either and is returned, which lets a new file be
        // made there.
        if (!std::filesystem::is_symlink(path, error))
            return path;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        // A relative link counts from the folder of the link: "b/x" in "/a/link" leads to
        // "/a/b/x". After 40 links a circle is assumed and ELOOP thrown.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    ThrowErrno(ELOOP, path.string());
}

// The mode and owner the new content carries over, or nothing for a new file.
std::optional<struct stat> ExistingFileStatus(const std::filesystem::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno(errno, target.string());
    }
    if (S_ISDIR(status.st_mode))
        ThrowErrno(EISDIR, target.string());
    if (!S_ISREG(status.st_mode))
        ThrowErrno(EINVAL, target.string());
    // Root passes access() even on a file of mode 0444, so the write bits are tested on their own.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
        ThrowErrno(EACCES, target.string());
    return status;
}

} // namespace

std::optional<std::string> ReadExistingFile(const std::string& path)
{
    TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        // Only a missing file is an ordinary answer; other errors throw, so a caller cannot take
        // an unreadable file for an absent one.
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno(errno, path);
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            ThrowErrno(errno, path);
        if (count == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

void ReplaceFileContent(const std::string& path, std::string_view content)
{
    const std::filesystem::path target = FinalTarget(path);
    const std::optional<struct stat> existing = ExistingFileStatus(target);
    TTemporaryFile temporary(target);
    WriteAll(temporary.Fd(), content);
    if (existing) {
        // Only root may hand a file to another owner; others keep their own.
        [[maybe_unused]] const int ignored = ::fchown(temporary.Fd(), existing->st_uid, existing->st_gid);
        // Comes after fchown, because a change of owner can clear the set-user-ID and set-group-ID
        // bits that the mask 07777 carries over.
        if (::fchmod(temporary.Fd(), existing->st_mode & 07777) != 0)
            ThrowErrno(errno, "chmod " + temporary.Path().string());
    }
    // The content has to be on the disk before the name points to it, or a crash could leave the
    // target with missing data.
    if (::fdatasync(temporary.Fd()) != 0)
        ThrowErrno(errno, "sync " + temporary.Path().string());
    temporary.CloseFile();
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0)
        ThrowErrno(errno, "rename to " + target.string());
    // The temporary name is gone after the rename; this stops the destructor from trying to unlink
    // it.
    temporary.Keep();
}

} // namespace tabscribe
