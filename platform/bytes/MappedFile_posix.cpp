#include "platform/bytes/MappedFile.h"

#include "platform/Errors.h"
#include "platform/FileHandle.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tabscribe::bytes {

namespace {

[[noreturn]] void FailOpen(const std::filesystem::path& path, int error)
{
    throw EDatabaseError("Cannot open \"" + path.string() + "\": " + std::strerror(error));
}

// The head of the file (the header, the first records), read in small bits
// while a table is opened, is copied into memory of its own in place of the
// mapping's first pages: a file read through the mapping brings in the page
// cache's whole unit around a byte (up to 2 MiB for a large file), so the
// header alone would cost that much memory. The copy is shared anonymous
// memory, so pages given back (TByteView::Release) come back with the same
// bytes. Returns 0 or the errno of the failure.
int HoldHead(void* data, size_t size, int fd)
{
    constexpr size_t kHeadBytes = 64 * 1024;
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t head = std::min(size, kHeadBytes);
    const size_t room = (head + page - 1) / page * page; // within the mapping's last page
    void* held = ::mmap(data, room, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (held == MAP_FAILED)
        return errno;
    for (size_t done = 0; done < head;) {
        const ssize_t got = ::pread(fd, static_cast<char*>(held) + done, head - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : EIO;
        done += static_cast<size_t>(got);
    }
    return ::mprotect(held, room, PROT_READ) == 0 ? 0 : errno;
}

} // namespace

TMappedFile::TMappedFile(const std::filesystem::path& path)
{
    // Non-blocking, so that a FIFO in a table's place is refused, not waited on.
    TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Fd() < 0)
        FailOpen(path, errno);
    struct stat info {};
    if (::fstat(file.Fd(), &info) != 0)
        FailOpen(path, errno);
    if (!S_ISREG(info.st_mode))
        throw EDatabaseError("Cannot open \"" + path.string() + "\": not a regular file");
    FSize = static_cast<size_t>(info.st_size);
    if (FSize != 0) {
        void* data = ::mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE, file.Fd(), 0);
        if (data == MAP_FAILED)
            FailOpen(path, errno);
        if (const int error = HoldHead(data, FSize, file.Fd()); error != 0) {
            ::munmap(data, FSize);
            FailOpen(path, error);
        }
        FData = data;
    }
    FFd = file.Take();
}

TMappedFile::~TMappedFile()
{
    if (FData)
        ::munmap(FData, FSize);
    if (FFd >= 0)
        ::close(FFd);
}

TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : FFd(std::exchange(other.FFd, -1))
    , FData(std::exchange(other.FData, nullptr))
    , FSize(std::exchange(other.FSize, 0))
{
}

} // namespace tabscribe::bytes
