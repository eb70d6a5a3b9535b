#pragma once
// A whole file mapped read-only into memory (RAII). The bytes stay at the
// same address for the object's life, also when the object is moved. The
// file stays open as long as the mapping, so that long runs of it can be
// read with pread into a buffer instead of through the mapping (whose pages
// would count towards the process's memory).

#include <filesystem>
#include <string_view>

namespace tabscribe::bytes {

class TMappedFile {
public:
    // Throws EDatabaseError when the file cannot be opened or mapped.
    explicit TMappedFile(const std::filesystem::path& path);
    ~TMappedFile();
    TMappedFile(TMappedFile&& other) noexcept;
    TMappedFile& operator=(TMappedFile&&) = delete;
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::string_view Bytes() const { return {static_cast<const char*>(FData), FSize}; }
    int Fd() const { return FFd; }

private:
    int FFd = -1;
    void* FData = nullptr;
    size_t FSize = 0;
};

} // namespace tabscribe::bytes
