#pragma once
// A window over a file that is read mostly front to back in small pieces
// (block heads, blocks): a piece inside the last window is viewed there; one
// that lies ahead of it near enough starts a new window of `span` bytes, any
// other is read alone. A mapped file is read with pread into the window's
// buffer (TByteView::ReadInto), so memory stays the window's whatever the
// file's size; held bytes are viewed in place.

#include "platform/bytes/ByteView.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::bytes {

class TReadWindow {
public:
    explicit TReadWindow(const TByteView& file, size_t span = 64 * 1024) : FFile(file), FSpan(span) {}

    // Exactly `length` bytes from `offset`, as TByteView::Slice (the same
    // message when the file ends before). The view lasts until the next Read.
    std::string_view Read(uint64_t offset, size_t length, std::string_view what = "data");

private:
    const TByteView& FFile;
    size_t FSpan;
    std::string FBuffer;
    uint64_t FStart = 0; // the file offset of FBuffer's first byte
};

} // namespace tabscribe::bytes
