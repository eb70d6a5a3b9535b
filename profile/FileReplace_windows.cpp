/*
 * Loads a whole file into memory and replaces a file's content in one step. A TReplacementFile
 * checks its target, clears out leftovers of ended processes and opens a fresh temporary file in
 * the target's folder; Write appends to it, and Commit flushes, closes and renames it over the
 * target. FFd is at least 0 while the temporary file is open, and FDone turns true once it has
 * been moved away, which tells the destructor what is left to close or delete. Errors that are
 * reported leave as std::system_error with errno values.
 */
#include "profile/FileReplace.h"

#include "platform/FileHandle.h"
#include "profile/TemporaryFileName.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Utf8Path.h"
#include "platform/system/WindowsText.h"

#include "platform/system/Windows.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <system_error>

namespace tabscribe {

namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

void WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const long long written = system::WriteSome(fd, content.data(), content.size());
        // A result of 0 counts as an I/O error, since the loop would otherwise never end.
        if (written <= 0)
            ThrowErrno(written < 0 ? errno : EIO, "write");
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The target must be a regular file that may be written, or none yet.
void CheckExistingTarget(const std::filesystem::path& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return;
        ThrowErrno(system::ErrnoOfWindowsError(error), Utf8OfPath(target));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        ThrowErrno(EISDIR, Utf8OfPath(target));
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ThrowErrno(EACCES, Utf8OfPath(target));
}


bool ProcessExists(DWORD pid)
{
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // someone else's, alive
    DWORD code = 0;
    // A process that has ended can still be opened while somebody holds a handle to it, so the
    // exit code decides.
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

} // namespace

// A file another process still has open cannot be deleted (the writer
// does not share deletion), so only files left by a dead process go.
void RemoveStaleTemporaryFiles(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string name = Utf8OfPath(target.filename());
    // With an error code the iterator does not throw: a folder that cannot be listed ends the
    // loop, and the caller goes on without the cleaning.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<std::uint64_t> owner = TemporaryFileOwner(Utf8OfPath(entry->path().filename()), name);
        // Files of this very process stay too, as its own id is running; they may belong to
        // another replacement in progress.
        if (!owner || ProcessExists(static_cast<DWORD>(*owner)) || !entry->is_regular_file(error))
            continue;
        ::DeleteFileW(entry->path().c_str());
    }
}

// Nothing means there is no such file, while an empty file gives an empty string. Other failures
// throw, so a caller cannot take an unreadable file for a missing one.
std::optional<std::string> ReadExistingFile(const std::string& path)
{
    const std::filesystem::path file = PathFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        ThrowErrno(system::ErrnoOfWindowsError(error), path);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        ThrowErrno(EISDIR, path);
    TFileHandle opened(system::OpenForReading(file));
    if (opened.Fd() < 0)
        ThrowErrno(errno, path);
    struct _stat64 status {};
    if (::_fstat64(opened.Fd(), &status) != 0)
        ThrowErrno(errno, path);
    if ((status.st_mode & _S_IFMT) != _S_IFREG)
        throw std::system_error(EINVAL, std::generic_category(), path + ": not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kSideFileSizeCap)
        throw std::system_error(EFBIG, std::generic_category(),
                                path + ": " + std::to_string(status.st_size) + " bytes, more than the "
                                    + std::to_string(kSideFileSizeCap >> 20) + " MB such a file may hold");
    std::string content;
    char buffer[16384];
    for (;;) {
        const long long count = system::ReadSome(opened.Fd(), buffer, sizeof buffer);
        if (count < 0)
            ThrowErrno(errno, path);
        if (count == 0)
            return content;
        if (content.size() + static_cast<std::size_t>(count) > kSideFileSizeCap)
            ThrowErrno(EFBIG, path); // grew while read
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

TReplacementFile::TReplacementFile(const std::string& path) : FTarget(PathFromUtf8(path))
{
    CheckExistingTarget(FTarget);
    RemoveStaleTemporaryFiles(FTarget);
    // Shared by the whole process, so replacements on different threads try different names.
    static std::atomic<unsigned> counter{0};
    const std::string stem = TemporaryFileStem(Utf8OfPath(FTarget.filename()), ::GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The final rename needs both names on one volume, because MoveFileExW is called without
        // the flag that allows copying.
        FTemporary = FTarget.parent_path() / PathFromUtf8(stem + std::to_string(counter++));
        // _O_EXCL makes an existing file fail with EEXIST, which moves on to the next number; any
        // other error ends the loop. _O_BINARY keeps line ends as given.
        FFd = ::_wopen(FTemporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (FFd >= 0 || errno != EEXIST)
            break;
    }
    if (FFd < 0)
        ThrowErrno(errno, "create " + Utf8OfPath(FTemporary));
}

// Does not run when the constructor throws, so FTemporary is a file this object created itself.
TReplacementFile::~TReplacementFile()
{
    if (FFd >= 0)
        system::CloseFile(FFd);
    if (!FDone)
        ::DeleteFileW(FTemporary.c_str());
}

void TReplacementFile::Write(std::string_view content)
{
    WriteAll(FFd, content);
}

void TReplacementFile::Commit()
{
    // Flushed before the rename, so that the target's name does not come to refer to content still
    // waiting in the system's cache.
    if (::_commit(FFd) != 0)
        ThrowErrno(errno, "sync " + Utf8OfPath(FTemporary));
    const int result = system::CloseFile(FFd);
    // Cleared before the result is looked at, so the destructor does not close the descriptor
    // again.
    FFd = -1;
    if (result != 0)
        ThrowErrno(errno, "close " + Utf8OfPath(FTemporary));
    // When this fails FDone stays false, so the temporary file can still go to KeepAs or is
    // deleted by the destructor.
    if (!::MoveFileExW(FTemporary.c_str(), FTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ThrowErrno(system::ErrnoOfWindowsError(::GetLastError()), "rename to " + Utf8OfPath(FTarget));
    FDone = true;
}

bool TReplacementFile::KeepAs(const std::filesystem::path& other) noexcept
{
    if (FDone)
        return false;
    if (FFd >= 0) {
        system::CloseFile(FFd);
        FFd = -1;
    }
    // Moves what was written so far without the flush that Commit does. After a failed move the
    // destructor still deletes the temporary file.
    FDone = ::MoveFileExW(FTemporary.c_str(), other.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    return FDone;
}

void ReplaceFileContent(const std::string& path, std::string_view content)
{
    TReplacementFile replacement(path);
    replacement.Write(content);
    replacement.Commit();
}

} // namespace tabscribe
