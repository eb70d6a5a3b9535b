/*
 * Maps a regular file read-only through POSIX calls and keeps its descriptor open beside the
 * mapping. While the constructor runs, a local handle owns the descriptor, so each throw closes
 * it; the object takes it over as the last step. The destructor then releases both.
 */
#include "platform/bytes/MappedFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tabscribe::bytes {

namespace {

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
    int Fd() const { return FFd; }
    // Hands the descriptor to the caller; the -1 left behind keeps the destructor from closing it.
    int Take() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

[[noreturn]] void FailOpen(const std::filesystem::path& path, int error)
{
    throw EDatabaseError("Cannot open \"" + path.string() + "\": " + std::strerror(error));
}

} // namespace

TMappedFile::TMappedFile(const std::filesystem::path& path)
{
    TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Fd() < 0)
        FailOpen(path, errno);
    struct stat info {};
    if (::fstat(file.Fd(), &info) != 0)
        FailOpen(path, errno);
    if (!S_ISREG(info.st_mode))
        throw EDatabaseError("Cannot open \"" + path.string() + "\": not a regular file");
    FSize = static_cast<size_t>(info.st_size);
    // mmap refuses a length of 0, so an empty file stays unmapped and Bytes() returns an empty
    // view.
    if (FSize != 0) {
        void* data = ::mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE, file.Fd(), 0);
        if (data == MAP_FAILED)
            FailOpen(path, errno);
        // MAP_FAILED is not null, so the result is stored only after the check; the destructor
        // takes any non-null FData for a mapping.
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

// The source is left with -1, null and 0, so its destructor releases nothing.
TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : FFd(std::exchange(other.FFd, -1))
    , FData(std::exchange(other.FData, nullptr))
    , FSize(std::exchange(other.FSize, 0))
{
}

} // namespace tabscribe::bytes
