/*
 * Fetches the value of a blob field, from the record itself or from the .MB file. Read takes the
 * length and the pointer from the end of the field, settles nulls and in-record values on its own,
 * and otherwise sends the pointer to ReadSingle or ReadSuballocated by its low byte. Both compare
 * the length stored in the file with the one in the record before they return a view, which Read
 * copies into a string.
 */
#include "platform/paradox/BlobFile.h"

#include "platform/Errors.h"
#include "platform/bytes/Endian.h"
#include "platform/paradox/FieldTypes.h"

namespace tabscribe::paradox {

namespace {

constexpr size_t kBlockUnit = 4096;
constexpr uint8_t kSingleBlock = 2;
constexpr uint8_t kSuballocatedBlock = 3;
constexpr unsigned kSingleIndex = 0xFF;
constexpr unsigned kEntries = 64;

} // namespace

TBlobFile::TBlobFile(std::optional<bytes::TByteView> file, std::string missingName)
    : FFile(std::move(file))
    , FMissingName(std::move(missingName))
{
}

// A missing file is reported only when a value needs it, so nulls and values held in the leader
// can be read without one.
const bytes::TByteView& TBlobFile::File() const
{
    if (!FFile)
        throw EDatabaseError("the blob file \"" + FMissingName
                             + "\" that holds this table's memos and blobs is missing");
    return *FFile;
}

std::optional<std::string> TBlobFile::Read(std::string_view fieldBytes) const
{
    // The field must have at least the 10 pointer bytes, or this unsigned subtraction wraps;
    // ParadoxFieldLength refuses shorter blob fields.
    const size_t leaderLength = fieldBytes.size() - BlobPointerLength;
    const uint32_t pointer = bytes::LittleEndian32(fieldBytes, leaderLength);
    const uint32_t length = bytes::LittleEndian32(fieldBytes, leaderLength + 4);
    if (length == 0)
        return std::nullopt;
    if (pointer == 0) {
        // The leader may be longer than the value, so only the first length bytes count; a longer
        // value would need a place in the file.
        if (length > leaderLength)
            throw EDatabaseError("a blob of " + std::to_string(length) + " bytes has no place in the .MB file");
        return std::string(fieldBytes.substr(0, length));
    }
    // The pointer 0x00003005 means entry 5 of the block at 0x3000.
    const size_t block = pointer & 0xFFFFFF00u;
    const unsigned index = pointer & 0xFFu;
    if (index == kSingleIndex)
        return std::string(ReadSingle(block, length));
    return std::string(ReadSuballocated(block, index, length));
}

std::string_view TBlobFile::ReadSingle(size_t block, size_t length) const
{
    const bytes::TByteView& file = File();
    // The mask in Read only clears the low byte, so 0x3100 can arrive here, which is no multiple
    // of 4096.
    if (block == 0 || block % kBlockUnit != 0)
        file.FailAt(block, "a blob pointer does not address a block");
    if (file.U8(block) != kSingleBlock)
        file.FailAt(block,
                    "a blob pointer addresses a block of type " + std::to_string(file.U8(block)) + " instead of 2");
    const uint32_t stored = file.U32(block + 3);
    if (stored != length)
        file.FailAt(block,
                    "the blob block holds " + std::to_string(stored) + " bytes, the record says "
                        + std::to_string(length));
    return file.Slice(block + 9, length);
}

std::string_view TBlobFile::ReadSuballocated(size_t block, unsigned index, size_t length) const
{
    const bytes::TByteView& file = File();
    if (block == 0 || block % kBlockUnit != 0)
        file.FailAt(block, "a blob pointer does not address a block");
    if (file.U8(block) != kSuballocatedBlock)
        file.FailAt(block,
                    "a blob pointer addresses a block of type " + std::to_string(file.U8(block)) + " instead of 3");
    if (index >= kEntries)
        file.FailAt(block, "blob entry " + std::to_string(index) + " does not exist");
    // Entry 2 starts 22 bytes into the block: 12 + 5 * 2.
    const size_t entry = block + 12 + 5 * size_t{index};
    const size_t start = file.U8(entry) * size_t{16};
    const size_t chunks = file.U8(entry + 1);
    const size_t lastChunk = file.U8(entry + 4);
    // A start of 0 would point at the block's own head, and a last chunk outside 1 to 16 cannot
    // describe a 16-byte chunk.
    if (start == 0 || chunks == 0 || lastChunk == 0 || lastChunk > 16)
        file.FailAt(entry, "blob entry " + std::to_string(index) + " is empty or deleted");
    // Only the last chunk may be partly filled: 3 chunks with 5 bytes in the last hold 2 * 16 + 5
    // = 37 bytes.
    const size_t stored = (chunks - 1) * 16 + lastChunk;
    // The second test keeps a value from running on into the next block.
    if (stored != length || start + length > kBlockUnit)
        file.FailAt(entry,
                    "blob entry " + std::to_string(index) + " holds " + std::to_string(stored)
                        + " bytes, the record says " + std::to_string(length));
    return file.Slice(block + start, length);
}

} // namespace tabscribe::paradox
