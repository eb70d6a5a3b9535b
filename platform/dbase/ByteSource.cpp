/*
 * Hands out checked reads over a buffer in memory or a regular file. The public reads compare the
 * request with Size() first, and only then allocate the result and let CopyOut of the concrete
 * source fill it, so CopyOut checks no bounds itself. Both sources fix their size at construction;
 * a file that shrinks later shows up as a failed read.
 */
#include "platform/dbase/ByteSource.h"

#include "platform/Errors.h"
#include "platform/dbase/DbaseError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabscribe::dbase {

std::string TByteSource::Read(uint64_t offset, size_t length, std::string_view what) const
{
    const uint64_t size = Size();
    // The sum offset + length is never formed, so it cannot wrap around: with a size of 100,
    // offset 90 and length 20 fail because 20 > 10. A read of no bytes right at the end passes.
    if (offset > size || length > size - offset)
        ThrowDamaged(FName, std::string(what) + " at offset " + std::to_string(offset) + " needs "
                                + std::to_string(length) + " bytes, but the file ends at "
                                + std::to_string(size));
    std::string bytes(length, '\0');
    if (length > 0)
        CopyOut(offset, length, bytes.data());
    return bytes;
}

std::string TByteSource::ReadUpTo(uint64_t offset, size_t length) const
{
    const uint64_t size = Size();
    if (offset >= size)
        return {};
    const size_t available = static_cast<size_t>(std::min<uint64_t>(length, size - offset));
    std::string bytes(available, '\0');
    if (available > 0)
        CopyOut(offset, available, bytes.data());
    return bytes;
}

namespace {

class TMemorySource final : public TByteSource {
public:
    TMemorySource(std::string name, std::string bytes) : TByteSource(std::move(name)), FBytes(std::move(bytes)) {}
    uint64_t Size() const override { return FBytes.size(); }

private:
    void CopyOut(uint64_t offset, size_t length, char* target) const override
    {
        std::memcpy(target, FBytes.data() + offset, length);
    }
    std::string FBytes;
};

// Owns one read-only file descriptor.
class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::string& path) : TByteSource(path)
    {
        FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (FHandle < 0)
            throw EDatabaseError("Cannot open \"" + path + "\": " + std::strerror(errno));
        struct stat info {};
        // A destructor does not run when its own constructor throws, so the descriptor is closed
        // by hand here.
        if (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(FHandle);
            throw EDatabaseError("Cannot open \"" + path + "\": not a regular file");
        }
        FSize = static_cast<uint64_t>(info.st_size);
    }
    ~TFileSource() override { ::close(FHandle); }
    TFileSource(const TFileSource&) = delete;
    TFileSource& operator=(const TFileSource&) = delete;
    uint64_t Size() const override { return FSize; }

private:
    void CopyOut(uint64_t offset, size_t length, char* target) const override
    {
        size_t done = 0;
        // pread may return fewer bytes than asked for, so the loop goes on from `done`. It takes
        // the offset as an argument and leaves the file position alone.
        while (done < length) {
            const ssize_t got = ::pread(FHandle, target + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            // A result of 0 means the end of the file, which is met here only when the file shrank
            // after its size was taken.
            if (got <= 0)
                ThrowDamaged(Name(), got < 0 ? std::strerror(errno) : "the file became shorter while it was read");
            done += static_cast<size_t>(got);
        }
    }
    int FHandle = -1;
    uint64_t FSize = 0;
};

} // namespace

std::unique_ptr<TByteSource> MakeMemorySource(std::string name, std::string bytes)
{
    return std::make_unique<TMemorySource>(std::move(name), std::move(bytes));
}

std::unique_ptr<TByteSource> MakeFileSource(const std::string& path)
{
    return std::make_unique<TFileSource>(path);
}

} // namespace tabscribe::dbase
