/*
 * Replaces files in one step and reads small ones with a size limit. A TReplacementFile resolves
 * and checks its target, clears out what dead processes left beside it, then creates and locks a
 * temporary file; Write fills it and Commit renames it over the target. The process id in the name
 * and the lock on the file together tell RemoveStaleTemporaryFiles whether a writer may still be
 * at work. FFd and FDone record how far an object has come, and its destructor undoes the rest.
 */
#include "profile/FileReplace.h"

#include "platform/FileHandle.h"
#include "profile/TemporaryFileName.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tabscribe {

namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

void WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written would repeat without end, so it is thrown as EIO; a short count just
        // moves the view forward.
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
        if (!std::filesystem::is_symlink(path, error))
            return path;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        // A relative link is read from the folder that holds it, not from the current folder.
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
    // The bits are tested apart from access(), which lets root write a file of mode 0444.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
        ThrowErrno(EACCES, target.string());
    return status;
}


// True when the temporary file, open as fd, may go: no process holds its
// lock (one that writes it does, see TReplacementFile). A file system that
// has no locks leaves the answer to the process id.
bool NoWriterHolds(int fd)
{
    // A shared lock is refused with EWOULDBLOCK while a writer holds its exclusive one, and
    // LOCK_NB gives that answer without waiting. A lock obtained here lasts until fd is closed.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        return true;
    return errno != EWOULDBLOCK;
}

} // namespace

void RemoveStaleTemporaryFiles(const std::filesystem::path& target)
{
    // A bare name such as "app.ini" has an empty parent, which opendir cannot open.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string name = target.filename().string();
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    const int dirFd = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const std::optional<std::uint64_t> owner = TemporaryFileOwner(entry->d_name, name);
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone means it is
        // gone; EPERM, for one, means that it runs under another user.
        if (!owner || ::kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH)
            continue;
        // O_NOFOLLOW refuses a link under such a name, and O_NONBLOCK keeps a pipe from holding
        // the open. The checks then use the open file, not a name that may change.
        TFileHandle file(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (file.Fd() < 0 || ::fstat(file.Fd(), &opened) != 0 || !S_ISREG(opened.st_mode)
            || opened.st_uid != ::geteuid() || !NoWriterHolds(file.Fd()))
            continue;
        // Still the file checked: the name was not given to another meanwhile.
        struct stat named {};
        // The file is still open here, so its inode number cannot have passed to a new file, and
        // equal numbers do mean the same file.
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(directory);
}

std::optional<std::string> ReadExistingFile(const std::string& path)
{
    // Non-blocking, so a pipe without a writer does not hold the open.
    TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Fd() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        ThrowErrno(errno, path);
    }
    struct stat status {};
    if (::fstat(file.Fd(), &status) != 0)
        ThrowErrno(errno, path);
    if (S_ISDIR(status.st_mode))
        ThrowErrno(EISDIR, path);
    if (!S_ISREG(status.st_mode))
        throw std::system_error(EINVAL, std::generic_category(), path + ": not a regular file");
    // Uses the size of the opened file, before a byte is read; the shift by 20 turns the limit of
    // 67108864 bytes into the 64 of the message.
    if (static_cast<std::uint64_t>(status.st_size) > kSideFileSizeCap)
        throw std::system_error(EFBIG, std::generic_category(),
                                path + ": " + std::to_string(status.st_size) + " bytes, more than the "
                                    + std::to_string(kSideFileSizeCap >> 20) + " MB such a file may hold");
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.Fd(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            ThrowErrno(errno, path);
        if (count == 0)
            return content;
        // Tested before the append, so content never exceeds the limit even if the file gains
        // bytes after fstat.
        if (content.size() + static_cast<std::size_t>(count) > kSideFileSizeCap)
            ThrowErrno(EFBIG, path); // grew while read
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

TReplacementFile::TReplacementFile(const std::string& path) : FTarget(FinalTarget(path))
{
    if (const std::optional<struct stat> existing = ExistingFileStatus(FTarget)) {
        // Mode and owner are set together or not at all; Commit tests only the mode before it uses
        // both.
        FOldMode = existing->st_mode & 07777;
        FOldOwner = std::make_pair(existing->st_uid, existing->st_gid);
    }
    // Temporary files of this same process stay, even from other objects, since its own id is
    // found alive.
    RemoveStaleTemporaryFiles(FTarget);
    static std::atomic<unsigned> counter{0};
    const std::string stem = TemporaryFileStem(FTarget.filename().string(), static_cast<std::uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The counter is shared by the threads of the process, and O_EXCL settles the rest: a name
        // already taken leads to the next number, up to 100 tries.
        FTemporary = FTarget.parent_path() / (stem + std::to_string(counter++));
        FFd = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd >= 0 || errno != EEXIST)
            break;
    }
    if (FFd < 0)
        ThrowErrno(errno, "create " + FTemporary.string());
    // Held while the file is written: another host or process namespace,
    // where the process id means nothing, sees the file is in use.
    ::flock(FFd, LOCK_EX | LOCK_NB);
}

TReplacementFile::~TReplacementFile()
{
    if (FFd >= 0)
        ::close(FFd);
    // After a failed or absent Commit the temporary file goes here. If the constructor throws,
    // this does not run, and no file was created by then.
    if (!FDone)
        ::unlink(FTemporary.c_str());
}

void TReplacementFile::Write(std::string_view content)
{
    WriteAll(FFd, content);
}

void TReplacementFile::Commit()
{
    if (FOldMode) {
        // Only root may hand a file to another owner; others keep their own.
        [[maybe_unused]] const int ignored = ::fchown(FFd, FOldOwner->first, FOldOwner->second);
        // Follows fchown, which can clear the set-user-ID and set-group-ID bits that FOldMode may
        // hold.
        if (::fchmod(FFd, *FOldMode) != 0)
            ThrowErrno(errno, "chmod " + FTemporary.string());
    }
    // Sync comes before the rename, so that after a crash the target's name does not lead to
    // content that never reached the disk.
    if (::fdatasync(FFd) != 0)
        ThrowErrno(errno, "sync " + FTemporary.string());
    const int result = ::close(FFd);
    // Marked closed even when close failed, or the destructor would close a number that may belong
    // to another file by then.
    FFd = -1;
    if (result != 0)
        ThrowErrno(errno, "close " + FTemporary.string());
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0)
        ThrowErrno(errno, "rename to " + FTarget.string());
    // Set only once the rename has worked; until then each throw above leaves the removal to the
    // destructor.
    FDone = true;
}

// Works once, and not after a Commit that succeeded. The descriptor is closed whatever the
// outcome, so no Write or Commit may follow. If the rename fails, for example because other lies
// on another file system, FDone stays false and the destructor removes the content.
bool TReplacementFile::KeepAs(const std::filesystem::path& other) noexcept
{
    if (FDone)
        return false;
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    FDone = ::rename(FTemporary.c_str(), other.c_str()) == 0;
    return FDone;
}

void ReplaceFileContent(const std::string& path, std::string_view content)
{
    // An exception from Write or Commit destroys this object on the way out, which removes the
    // temporary file and leaves the old target in place.
    TReplacementFile replacement(path);
    replacement.Write(content);
    replacement.Commit();
}

} // namespace tabscribe
