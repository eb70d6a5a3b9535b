#pragma once
// A whole file mapped read-only into memory (RAII). The bytes stay at the
// same address for the object's life, also when the object is moved.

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

private:
    void* FData = nullptr;
    size_t FSize = 0;
};

} // namespace tabscribe::bytes
