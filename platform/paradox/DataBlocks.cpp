#include "platform/paradox/DataBlocks.h"

#include <string>

namespace tabscribe::paradox {

namespace {

constexpr size_t kBlockHead = 6;

size_t BlocksInFile(const bytes::TByteView& file, const TParadoxHeader& header)
{
    const size_t data = file.Size() - header.HeaderSize;
    return (data + header.BlockSize - 1) / header.BlockSize;
}

TDataBlock ReadBlock(const bytes::TByteView& file, const TParadoxHeader& header, uint16_t number)
{
    const size_t start = header.HeaderSize + (number - size_t{1}) * header.BlockSize;
    const int16_t lastRecord = file.I16(start + 4);
    TDataBlock block;
    block.Number = number;
    block.FirstRecord = start + kBlockHead;
    block.RecordCount = lastRecord < 0 ? 0 : static_cast<size_t>(lastRecord) / header.RecordSize + 1;
    const size_t used = kBlockHead + block.RecordCount * header.RecordSize;
    if (used > header.BlockSize)
        file.FailAt(start, "data block " + std::to_string(number) + " claims more records than it can hold");
    file.Slice(start, used); // the records must lie inside the file
    return block;
}

} // namespace

std::vector<TDataBlock> ReadBlockChain(const bytes::TByteView& file, const TParadoxHeader& header)
{
    std::vector<TDataBlock> blocks;
    if (header.FirstBlock == 0)
        return blocks;
    const size_t available = BlocksInFile(file, header);
    std::vector<bool> seen(available + 1, false);
    for (uint16_t number = header.FirstBlock; number != 0;) {
        if (number > available)
            file.Fail("data block " + std::to_string(number) + " lies past the end of the file");
        if (seen[number])
            file.Fail("the chain of data blocks loops at block " + std::to_string(number));
        seen[number] = true;
        blocks.push_back(ReadBlock(file, header, number));
        number = file.U16(header.HeaderSize + (number - size_t{1}) * header.BlockSize);
    }
    return blocks;
}

} // namespace tabscribe::paradox
