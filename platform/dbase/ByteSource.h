#pragma once
// Where the bytes of a table file come from: a file on disk, read piece by
// piece, or a buffer in memory (tests and the fuzzer). Every read is
// checked against the size, so no header field can make a read run past
// the end or size an allocation beyond what the file holds.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tabscribe::dbase {

class TByteSource {
public:
    virtual ~TByteSource() = default;
    // The name used in messages: the file's path.
    const std::string& Name() const { return FName; }
    virtual uint64_t Size() const = 0;
    // Exactly `length` bytes from `offset`; throws EDatabaseError naming the
    // file and `what` when they are not all there.
    std::string Read(uint64_t offset, size_t length, std::string_view what) const;
    // As many bytes as there are, at most `length`.
    std::string ReadUpTo(uint64_t offset, size_t length) const;

protected:
    explicit TByteSource(std::string name) : FName(std::move(name)) {}
    // Copies `length` bytes that are known to lie inside the source.
    virtual void CopyOut(uint64_t offset, size_t length, char* target) const = 0;

private:
    std::string FName;
};

// Bytes held in memory (the source keeps its own copy).
std::unique_ptr<TByteSource> MakeMemorySource(std::string name, std::string bytes);
// A file opened for reading; throws EDatabaseError when it cannot be opened.
std::unique_ptr<TByteSource> MakeFileSource(const std::string& path);

} // namespace tabscribe::dbase
