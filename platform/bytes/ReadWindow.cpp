#include "platform/bytes/ReadWindow.h"

#include <algorithm>

namespace tabscribe::bytes {

std::string_view TReadWindow::Read(uint64_t offset, size_t length, std::string_view what)
{
    if (!FFile.ReadsFromFile())
        return FFile.Slice(offset, length, what);
    const uint64_t end = FStart + FBuffer.size();
    if (offset >= FStart && offset <= end && length <= end - offset)
        return std::string_view(FBuffer).substr(static_cast<size_t>(offset - FStart), length);
    // Ahead of the window (or the first read): a whole span, as far as the
    // file goes; elsewhere only the piece, so that a chain that jumps about
    // reads no more than it needs.
    size_t want = length;
    const bool ahead = FBuffer.empty() || (offset >= FStart && offset - end < FSpan);
    if (ahead && offset < FFile.Size())
        want = static_cast<size_t>(std::max<uint64_t>(length, std::min<uint64_t>(FSpan, FFile.Size() - offset)));
    FFile.ReadInto(offset, want, FBuffer, what);
    FStart = offset;
    return std::string_view(FBuffer).substr(0, length);
}

} // namespace tabscribe::bytes
