#pragma once
// Bounds-checked reads from the bytes of one Paradox file (.DB, .MB, .Xnn).
// Every read outside the bytes throws EDatabaseError naming the file and the
// offset, so that no decoder can read past what the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::paradox {

class TByteView {
public:
    TByteView(std::string_view bytes, std::string fileName);

    size_t Size() const { return FBytes.size(); }
    const std::string& FileName() const { return FFileName; }

    uint8_t U8(size_t offset) const;
    uint16_t U16(size_t offset) const; // little-endian
    int16_t I16(size_t offset) const;  // little-endian
    uint32_t U32(size_t offset) const; // little-endian
    std::string_view Slice(size_t offset, size_t length) const;
    // The bytes from offset up to the next NUL, which must lie before end.
    std::string_view CString(size_t offset, size_t end) const;

    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailAt(size_t offset, const std::string& what) const;

private:
    std::string_view FBytes;
    std::string FFileName;
};

} // namespace tabscribe::paradox
