/*
 * Gives the program the same file, environment and thread calls on Windows, through the C
 * runtime's descriptors where it has them and the system's own functions elsewhere. Texts cross
 * between UTF-8 and UTF-16 on the way in and out, and ReadAt turns system error codes into errno,
 * so its callers can test failures as they do on Linux. Calls that are only hints to the system
 * have empty bodies here.
 */
#include "platform/system/FileSystem.h"

#include "platform/system/Utf8Path.h"
#include "platform/system/WindowsText.h"

#include "platform/system/Windows.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <vector>

namespace tabscribe::system {

// Several codes share one errno: a file that another process has open without sharing or has
// locked reads as EACCES, like a missing right. Unlisted codes become EIO, so the result is never
// 0.
int ErrnoOfWindowsError(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

std::wstring WideText(const std::string& text)
{
    // MultiByteToWideChar treats a length of zero as an error, so the empty text is answered
    // before the call.
    if (text.empty())
        return {};
    // The first call only measures. As the byte count is passed, no terminating NUL is counted,
    // and the string needs no trimming afterwards.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8Text(const wchar_t* text)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With -1 as the input length the count includes the NUL: "ab" gives 3, an empty text 1 and a
    // failed conversion 0. The last two both end as an empty string.
    if (length <= 1)
        return {};
    std::string utf8(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back(); // the terminating NUL
    return utf8;
}

int CreateForWriting(const std::string& path)
{
    // Binary mode stops the runtime from turning each LF into CR LF. The caller gets a duplicate,
    // so closing it leaves descriptor 1 open.
    if (path == kStandardOutput) {
        ::_setmode(1, _O_BINARY);
        return ::_dup(1);
    }
    return ::_wopen(PathFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

int OpenForReading(const std::filesystem::path& path)
{
    // The path is already wide here, so it goes to the system without a conversion. _O_BINARY also
    // keeps a Ctrl-Z byte from being read as the end of the file.
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long long ReadSome(int fd, char* buffer, std::size_t length)
{
    // _read returns an int, so one call is held to 1 GiB: a request for 3 GiB brings at most 1
    // GiB, and the caller has to ask again for the rest.
    const unsigned part = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
    return ::_read(fd, buffer, part);
}

long long WriteSome(int fd, const char* data, std::size_t length)
{
    // The same 1 GiB limit for the same int result; the count returned can be less than length,
    // and the caller goes on from there.
    const unsigned part = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
    return ::_write(fd, data, part);
}

// pread: ReadFile at an offset does not move the descriptor's position
// for other readers that give their own offset, as all readers here do.
long long ReadAt(int fd, char* buffer, std::size_t length, std::uint64_t offset)
{
    const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD part = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
    if (!::ReadFile(file, buffer, part, &got, &at)) {
        // With an offset given, reading at or past the end is reported as an error; it becomes 0,
        // as pread gives it.
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        errno = ErrnoOfWindowsError(::GetLastError());
        return -1;
    }
    return got;
}

int CloseFile(int fd)
{
    return ::_close(fd);
}

bool TruncateFile(int fd, std::uint64_t size)
{
    return ::_chsize_s(fd, static_cast<long long>(size)) == 0;
}

// Pages of a mapping are given back by the system as it needs them.
void ReleaseMappedPages(const void*, std::size_t) {}

void StartWriteback(int, std::uint64_t, std::uint64_t) {}

std::optional<TFileIdentity> FileIdentity(const std::string& path)
{
    // Opened for its attributes only, folders too; links followed.
    const HANDLE file = ::CreateFileW(PathFromUtf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    // The index arrives in halves, so high 2 and low 7 make 0x200000007. It tells files apart only
    // together with the volume's serial number.
    return TFileIdentity{info.dwVolumeSerialNumber,
                         (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool IsDeviceOrPipe(const std::string& path)
{
    if (path == kStandardOutput)
        return true;
    const HANDLE file = ::CreateFileW(PathFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = ::GetFileType(file);
    ::CloseHandle(file);
    // Files and folders on a disk report another type and give false, as does a path that could
    // not be opened.
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

std::filesystem::path ProgramFile()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        // A name that does not fit is cut and reported with the full buffer size, so only a
        // smaller length proves it whole. Otherwise the buffer doubles, from 260 characters to
        // 520, 1040 and so on.
        if (length < name.size())
            return std::filesystem::path(std::wstring(name.data(), length));
        name.resize(name.size() * 2);
    }
}

std::optional<std::string> Environment(const char* name)
{
    const std::wstring wideName = WideText(name);
    const wchar_t* value = ::_wgetenv(wideName.c_str());
    if (!value)
        return std::nullopt;
    return Utf8Text(value);
}

std::filesystem::path UserConfigFolder()
{
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    if (!appData || !*appData)
        return {};
    return std::filesystem::path(appData);
}

// The niceness has no counterpart here: whatever its value, the thread goes one step below normal.
void LowerThreadPriority(int)
{
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

void NameThread(const char* name)
{
    // SetThreadDescription is newer than some Windows versions the program
    // runs on: looked up, not linked.
    using TSetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto setDescription = reinterpret_cast<TSetDescription>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    // Where the system lacks the function the pointer is null, and the thread stays unnamed.
    if (setDescription)
        setDescription(::GetCurrentThread(), WideText(name).c_str());
}

} // namespace tabscribe::system
