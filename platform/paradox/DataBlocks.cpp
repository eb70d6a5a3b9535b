/*
 * Follows the linked data blocks of a table from the header's first block and lists where their
 * records start and how many there are. For each link, ReadBlockChain checks the number, reads the
 * head through the window, and lets ReadBlock check the record count against block and file. It
 * relies on a header that ReadParadoxHeader has accepted, since the sizes are used here as
 * divisors and subtracted unchecked.
 */
#include "platform/paradox/DataBlocks.h"

#include "platform/bytes/Endian.h"
#include "platform/bytes/ReadWindow.h"

#include <algorithm>
#include <string>

namespace tabscribe::paradox {

namespace {

constexpr size_t kBlockHead = 6;

size_t BlocksInFile(const bytes::TByteView& file, const TParadoxHeader& header)
{
    const size_t data = file.Size() - header.HeaderSize;
    // Rounds up, so a last block that is cut short still counts: 7952 bytes of data in blocks of
    // 4096 make 2 blocks.
    return (data + header.BlockSize - 1) / header.BlockSize;
}

size_t BlockStart(const TParadoxHeader& header, uint16_t number)
{
    // Numbers start at 1, so 0 must not get here. With a header of 2048 and blocks of 4096, block
    // 3 starts at 10240.
    return header.HeaderSize + (number - size_t{1}) * header.BlockSize;
}

// The block's head, or as much of it as the file holds.
std::string_view BlockHead(bytes::TReadWindow& window, const bytes::TByteView& file, size_t start)
{
    // The inner min keeps the subtraction from wrapping when start lies past the end; the result
    // is then an empty head.
    return window.Read(start, std::min(kBlockHead, file.Size() - std::min(start, file.Size())));
}

TDataBlock ReadBlock(const bytes::TByteView& file, const TParadoxHeader& header, uint16_t number,
                     std::string_view head)
{
    const size_t start = BlockStart(header, number);
    const int16_t lastRecord = head.size() >= kBlockHead ? static_cast<int16_t>(bytes::LittleEndian16(head, 4))
                                                         : file.I16(start + 4); // throws: the head is cut short
    TDataBlock block;
    block.Number = number;
    block.FirstRecord = static_cast<uint32_t>(start + kBlockHead);
    // The offset counts from the first record, hence the + 1: with records of 50 bytes, 100 means
    // 3 records and 0 means 1.
    const size_t count = lastRecord < 0 ? 0 : static_cast<size_t>(lastRecord) / header.RecordSize + 1;
    const size_t used = kBlockHead + count * header.RecordSize;
    if (used > header.BlockSize)
        file.FailAt(start, "data block " + std::to_string(number) + " claims more records than it can hold");
    file.Slice(start, used); // the records must lie inside the file
    block.RecordCount = static_cast<uint16_t>(count);
    return block;
}

} // namespace

std::vector<TDataBlock> ReadBlockChain(const bytes::TByteView& file, const TParadoxHeader& header)
{
    std::vector<TDataBlock> blocks;
    if (header.FirstBlock == 0)
        return blocks;
    const size_t available = BlocksInFile(file, header);
    // One element more than there are blocks, so that block numbers can be used as indexes.
    std::vector<bool> seen(available + 1, false);
    bytes::TReadWindow window(file);
    for (uint16_t number = header.FirstBlock; number != 0;) {
        // Must come before the lookup in seen, which does not check its index.
        if (number > available)
            file.Fail("data block " + std::to_string(number) + " lies past the end of the file");
        if (seen[number])
            file.Fail("the chain of data blocks loops at block " + std::to_string(number));
        seen[number] = true;
        const std::string_view head = BlockHead(window, file, BlockStart(header, number));
        blocks.push_back(ReadBlock(file, header, number, head));
        // ReadBlock has refused a head that is cut short, so the two bytes of the link are there.
        number = bytes::LittleEndian16(head, 0);
    }
    return blocks;
}

} // namespace tabscribe::paradox
