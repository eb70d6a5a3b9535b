/*
 * Maps a regular file read-only through the Windows API, while opening and checking it through the
 * C runtime's descriptors. The two sides report failures differently, errno for the first and
 * GetLastError for the second, and both end as text in FailOpen. A local handle closes the
 * descriptor on a throw until the object takes it over at the end.
 */
#include "platform/bytes/MappedFile.h"

#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Utf8Path.h"

#include "platform/system/Windows.h"

#include <cerrno>
#include <cstring>
#include <io.h>
#include <sys/stat.h>
#include <utility>

namespace tabscribe::bytes {

namespace {

[[noreturn]] void FailOpen(const std::filesystem::path& path, const std::string& reason)
{
    throw EDatabaseError("Cannot open \"" + Utf8OfPath(path) + "\": " + reason);
}

} // namespace

// The file is mapped whole and read-only; the view keeps the mapping
// object alive, so its handle is closed at once. Windows gives back the
// pages of a view as it needs them.
TMappedFile::TMappedFile(const std::filesystem::path& path)
{
    TFileHandle file(system::OpenForReading(path));
    if (file.Fd() < 0)
        FailOpen(path, std::strerror(errno));
    struct _stat64 info {};
    if (::_fstat64(file.Fd(), &info) != 0)
        FailOpen(path, std::strerror(errno));
    if ((info.st_mode & _S_IFMT) != _S_IFREG)
        FailOpen(path, "not a regular file");
    FSize = static_cast<size_t>(info.st_size);
    // Windows cannot create a mapping of an empty file, so FData stays null and Bytes() is empty.
    if (FSize != 0) {
        // The handle still belongs to the descriptor, so it is not closed here.
        const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.Fd()));
        // A maximum size of 0 means the current size of the file; the length of 0 for the view
        // below likewise means up to the end of the mapping.
        const HANDLE mapping = ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping)
            FailOpen(path, "the file cannot be mapped into memory (Windows error "
                               + std::to_string(::GetLastError()) + ")");
        FData = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        // Read before CloseHandle, which may overwrite the thread's last error. The value has
        // meaning only when FData is null.
        const DWORD error = ::GetLastError();
        ::CloseHandle(mapping);
        if (!FData)
            FailOpen(path, "the file cannot be mapped into memory (Windows error " + std::to_string(error) + ")");
    }
    FFd = file.Take();
}

TMappedFile::~TMappedFile()
{
    // UnmapViewOfFile needs only the start address, so FSize plays no part here.
    if (FData)
        ::UnmapViewOfFile(FData);
    if (FFd >= 0)
        system::CloseFile(FFd);
}

// Emptying the source leaves one owner for the view and the descriptor, so they are released once.
TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : FFd(std::exchange(other.FFd, -1))
    , FData(std::exchange(other.FData, nullptr))
    , FSize(std::exchange(other.FSize, 0))
{
}

} // namespace tabscribe::bytes
