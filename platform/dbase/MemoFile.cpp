/*
 * Fetches memo texts by block number from the file beside a table. The constructor settles the
 * block size, which Read multiplies by the block number to find the offset. From there FoxPro
 * files go to ReadFoxPro and others to ReadDbt, which looks for a block mark and falls back to
 * scanning for an end mark.
 */
#include "platform/dbase/MemoFile.h"

#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"

namespace tabscribe::dbase {

namespace {

// The explicit length keeps the final NUL as part of the mark.
constexpr std::string_view DBase4BlockMark("\xFF\xFF\x08\x00", 4);
constexpr char EndMark = 0x1A;
constexpr size_t EndMarkChunk = 4096;
constexpr uint32_t MinDbaseIvBlockSize = 64;

} // namespace

TMemoFile::TMemoFile(std::unique_ptr<bytes::TByteFile> source, bool foxPro, bool dBase3)
    : FSource(std::move(source))
    , FFoxPro(foxPro)
{
    // May be shorter than 32 bytes, so the branches below test its size before they read from it.
    const std::string_view head = FSource->SliceUpTo(0, 32);
    if (foxPro) {
        if (head.size() < 8)
            ThrowDamaged(Name(), "the memo file is too short for its header");
        FBlockSize = bytes::BigEndian16(head, 6);
        // A size of 0 would put every memo at offset 0.
        if (FBlockSize == 0)
            ThrowDamaged(Name(), "the memo file gives a block size of 0");
    } else if (!dBase3 && head.size() >= 22 && bytes::LittleEndian16(head, 20) != 0) {
        FBlockSize = bytes::LittleEndian16(head, 20);
        // dBase IV allocates memos in units of 512 bytes (other writers in
        // 64 and up); a smaller block cannot even hold a block's header, and
        // reading at such offsets gives garbage.
        if (FBlockSize < MinDbaseIvBlockSize)
            ThrowDamaged(Name(), "the memo file gives a block size of " + std::to_string(FBlockSize)
                                     + " bytes; a dBase IV memo file has blocks of at least "
                                     + std::to_string(MinDbaseIvBlockSize));
    }
}

std::string TMemoFile::Read(uint32_t block, const std::string& where) const
{
    // Widened before multiplying, since block 10000000 of 512 bytes already lies beyond 32 bits.
    const uint64_t offset = static_cast<uint64_t>(block) * FBlockSize;
    if (offset >= FSource->Size())
        ThrowDamaged(Name(),
                     where + " points to memo block " + std::to_string(block) + " at offset " + std::to_string(offset)
                         + ", beyond the end of the memo file (" + std::to_string(FSource->Size()) + " bytes)");
    return FFoxPro ? ReadFoxPro(offset, where) : ReadDbt(offset, where);
}

std::string TMemoFile::ReadFoxPro(uint64_t offset, const std::string& where) const
{
    const std::string_view head = FSource->Slice(offset, 8, where + ": the memo block head");
    // This length counts the text alone, unlike the one in ReadDbt.
    const uint32_t length = bytes::BigEndian32(head, 4);
    return std::string(
        FSource->Slice(offset + 8, length, where + ": the memo of " + std::to_string(length) + " bytes"));
}

std::string TMemoFile::ReadDbt(uint64_t offset, const std::string& where) const
{
    const std::string_view head = FSource->SliceUpTo(offset, 8);
    // The mark is tested per block, whatever version the table has, so a memo without it is still
    // read up to its end mark.
    if (head.size() == 8 && std::string_view(head).substr(0, 4) == DBase4BlockMark) {
        const uint32_t length = bytes::LittleEndian32(head, 4);
        // The length includes the 8-byte head: 20 means 12 bytes of text. Below 8 the unsigned
        // subtraction would wrap to a huge size.
        if (length < 8)
            ThrowDamaged(Name(),
                         where + ": the memo block at offset " + std::to_string(offset)
                             + " gives the impossible length " + std::to_string(length));
        return std::string(
            FSource->Slice(offset + 8, length - 8, where + ": the memo of " + std::to_string(length - 8) + " bytes"));
    }
    return ReadUpToEndMark(offset);
}

// dBase III memos run to the first 0x1A (or to the end of the file).
std::string TMemoFile::ReadUpToEndMark(uint64_t offset) const
{
    std::string text;
    for (;;) {
        const std::string_view chunk = FSource->SliceUpTo(offset, EndMarkChunk);
        const size_t mark = chunk.find(EndMark);
        // Without a mark, `mark` is npos and the whole chunk is taken. The mark itself is never
        // part of the text.
        text += chunk.substr(0, mark);
        // A chunk shorter than asked for means the file has ended.
        if (mark != std::string::npos || chunk.size() < EndMarkChunk)
            return text;
        offset += chunk.size();
    }
}

} // namespace tabscribe::dbase
