#pragma once
// Bounds-checked reads from the bytes of one file. Every read outside the
// bytes throws EDatabaseError naming the file and the offset, so that no
// decoder can read past what the file holds. Multi-byte integers are
// little-endian; Endian.h has the big-endian ones for checked slices.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::bytes {

class TByteView {
public:
    // Messages read `<lead><what>`; the lead defaults to `Cannot read "<fileName>": `.
    TByteView(std::string_view bytes, std::string fileName, std::string lead = {});

    size_t Size() const { return FBytes.size(); }
    const std::string& FileName() const { return FFileName; }

    uint8_t U8(size_t offset) const;
    uint16_t U16(size_t offset) const;
    int16_t I16(size_t offset) const;
    uint32_t U32(size_t offset) const;
    // Exactly `length` bytes from `offset`; `what` names them in the message
    // when the file ends before.
    std::string_view Slice(uint64_t offset, size_t length, std::string_view what = "data") const;
    // As many bytes as there are from `offset`, at most `length`.
    std::string_view SliceUpTo(uint64_t offset, size_t length) const;
    // The bytes from offset up to the next NUL, which must lie before end.
    std::string_view CString(size_t offset, size_t end) const;
    // Exactly `length` bytes from `offset`, as Slice, for reading a file front
    // to back: a mapped file's bytes are read into `buffer` (pread) and the
    // view is into it, so that the mapping's pages are not touched; held
    // bytes are viewed in place. The view lasts until `buffer` changes.
    std::string_view ReadInto(uint64_t offset, size_t length, std::string& buffer,
                              std::string_view what = "data") const;
    // Whether ReadInto reads from the file (else it views the bytes in place).
    bool ReadsFromFile() const { return FFd >= 0; }

    // The reader is done with these bytes for now: a mapped file gives the
    // whole pages among them back to the system (they are read from the file
    // again if asked for), so that reading a large table front to back keeps
    // memory flat. Bytes held in memory stay as they are.
    void Release(uint64_t offset, size_t length) const;

    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailAt(uint64_t offset, const std::string& what) const;

    // The bytes are a read-only mapping (TMappedFile) of the open file `fd`:
    // Release may give its pages back and ReadInto reads from the file. Only
    // the owner of the mapping says so; the file must stay open as long as
    // this view.
    void MarkMapped(int fd) { FFd = fd; }

private:
    int FFd = -1;
    std::string_view FBytes;
    std::string FFileName;
    std::string FLead;
};

} // namespace tabscribe::bytes
