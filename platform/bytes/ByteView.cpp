/*
 * Gives checked access to one file's bytes, whether they are mapped or held in memory. The integer
 * reads and ReadInto pass through Slice, whose failure goes by Fail to an EDatabaseError;
 * SliceUpTo and Release shorten the range instead. A descriptor set by MarkMapped is what makes
 * ReadInto and Release act on the file.
 */
#include "platform/bytes/ByteView.h"

#include "platform/system/FileSystem.h"

#include "platform/Errors.h"
#include "platform/bytes/Endian.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tabscribe::bytes {

TByteView::TByteView(std::string_view bytes, std::string fileName, std::string lead)
    : FBytes(bytes)
    , FFileName(std::move(fileName))
    , FLead(std::move(lead))
{
    // Reads the members because the parameters have been moved from by now.
    if (FLead.empty())
        FLead = "Cannot read \"" + FFileName + "\": ";
}

void TByteView::Fail(const std::string& what) const
{
    throw EDatabaseError(FLead + what);
}

void TByteView::FailAt(uint64_t offset, const std::string& what) const
{
    Fail(what + " (offset " + std::to_string(offset) + ")");
}

std::string_view TByteView::Slice(uint64_t offset, size_t length, std::string_view what) const
{
    // The subtraction comes after the offset test, so it cannot wrap, as offset + length could.
    // With 100 bytes, offset 90 and length 20 fail because 20 > 10; offset 100 with length 0
    // passes and gives an empty view.
    if (offset > FBytes.size() || length > FBytes.size() - offset)
        Fail(std::string(what) + " at offset " + std::to_string(offset) + " needs " + std::to_string(length)
             + " bytes, but the file ends at " + std::to_string(FBytes.size()) + " (the file is truncated)");
    return FBytes.substr(static_cast<size_t>(offset), length);
}

void TByteView::Release(uint64_t offset, size_t length) const
{
    if (FFd < 0 || offset >= FBytes.size())
        return;
    system::ReleaseMappedPages(FBytes.data() + offset, std::min<uint64_t>(length, FBytes.size() - offset));
}

std::string_view TByteView::ReadInto(uint64_t offset, size_t length, std::string& buffer,
                                    std::string_view what) const
{
    const std::string_view bytes = Slice(offset, length, what);
    if (FFd < 0)
        return bytes;
    buffer.resize(length);
    size_t done = 0;
    // A read may return fewer bytes than asked for, so the loop goes on from offset + done. Zero
    // bytes before `length` is reached means the file now ends earlier than the view does.
    while (done < length) {
        const long long got = system::ReadAt(FFd, buffer.data() + done, length - done, offset + done);
        if (got < 0)
            FailAt(offset + done, std::string(what) + " cannot be read: " + std::strerror(errno));
        if (got == 0)
            FailAt(offset + done, std::string(what) + " cannot be read: the file has become shorter");
        done += static_cast<size_t>(got);
    }
    return buffer;
}

std::string_view TByteView::SliceUpTo(uint64_t offset, size_t length) const
{
    if (offset >= FBytes.size())
        return {};
    return FBytes.substr(static_cast<size_t>(offset), std::min<uint64_t>(length, FBytes.size() - offset));
}

uint8_t TByteView::U8(size_t offset) const
{
    return Byte(Slice(offset, 1), 0);
}

uint16_t TByteView::U16(size_t offset) const
{
    return LittleEndian16(Slice(offset, 2), 0);
}

int16_t TByteView::I16(size_t offset) const
{
    return static_cast<int16_t>(U16(offset));
}

uint32_t TByteView::U32(size_t offset) const
{
    return LittleEndian32(Slice(offset, 4), 0);
}

std::string_view TByteView::CString(size_t offset, size_t end) const
{
    if (end > FBytes.size())
        end = FBytes.size();
    if (offset >= end)
        FailAt(offset, "a name is missing from the header");
    // The search runs to the end of the file, so a NUL found at or after `end` counts as missing.
    const size_t nul = FBytes.find('\0', offset);
    if (nul == std::string_view::npos || nul >= end)
        FailAt(offset, "a name in the header is not terminated");
    return FBytes.substr(offset, nul - offset);
}

} // namespace tabscribe::bytes
