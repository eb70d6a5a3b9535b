/*
 * Reads numbers, slices and names from a file's bytes and throws when they lie outside. The number
 * reads all end in Slice, which holds the bounds check, while CString does its own. Slices and
 * names are views, so they are valid only as long as the bytes the view was made from.
 */
#include "platform/paradox/ByteView.h"

#include "platform/Errors.h"

namespace tabscribe::paradox {

TByteView::TByteView(std::string_view bytes, std::string fileName)
    : FBytes(bytes), FFileName(std::move(fileName))
{
}

void TByteView::Fail(const std::string& what) const
{
    throw EDatabaseError("Paradox file \"" + FFileName + "\": " + what);
}

void TByteView::FailAt(size_t offset, const std::string& what) const
{
    Fail(what + " (offset " + std::to_string(offset) + ")");
}

std::string_view TByteView::Slice(size_t offset, size_t length) const
{
    // Comparing length with what remains, instead of adding it to offset, cannot overflow; the
    // first test keeps the subtraction from wrapping.
    if (offset > FBytes.size() || length > FBytes.size() - offset)
        FailAt(offset, "the file ends before the " + std::to_string(length) + " bytes expected here; it is truncated or corrupt");
    return FBytes.substr(offset, length);
}

uint8_t TByteView::U8(size_t offset) const
{
    return static_cast<uint8_t>(Slice(offset, 1)[0]);
}

uint16_t TByteView::U16(size_t offset) const
{
    const std::string_view b = Slice(offset, 2);
    // The casts stop a signed char from spreading its sign bit into the high byte. The bytes 34 12
    // (hex) give 0x1234.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8);
}

int16_t TByteView::I16(size_t offset) const
{
    return static_cast<int16_t>(U16(offset));
}

uint32_t TByteView::U32(size_t offset) const
{
    // If only the upper half is cut off, the error names offset + 2.
    return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
}

std::string_view TByteView::CString(size_t offset, size_t end) const
{
    if (end > FBytes.size())
        end = FBytes.size();
    if (offset >= end)
        FailAt(offset, "a name is missing from the header");
    const size_t nul = FBytes.find('\0', offset);
    // The search runs to the end of the file, so a NUL found at or after end counts as missing.
    if (nul == std::string_view::npos || nul >= end)
        FailAt(offset, "a name in the header is not terminated");
    return FBytes.substr(offset, nul - offset);
}

} // namespace tabscribe::paradox
