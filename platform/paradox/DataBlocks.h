#pragma once
// The chain of data blocks of a .DB file. Block n (counted from 1) starts
// at headerSize + (n - 1) * blockSize with a 6-byte head: next block
// (0 ends the chain), previous block, and the offset of the last record
// (negative: the block is empty). Records follow without gaps.

#include "platform/bytes/ByteView.h"
#include "platform/paradox/Header.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabscribe::paradox {

// Small, as a large table has tens of thousands of blocks (at most 65,535:
// block numbers are 16 bits, a block at most 32 KiB).
struct TDataBlock {
    uint32_t FirstRecord = 0; // file offset of the block's first record
    uint16_t Number = 0;
    uint16_t RecordCount = 0;
};

// The blocks in chain order, each checked to lie inside the file and to
// hold whole records; a chain that loops or leaves the file throws. Only
// the blocks' heads are read, through a window (platform/bytes/ReadWindow.h),
// so that the records' pages of a mapped file are not touched.
std::vector<TDataBlock> ReadBlockChain(const bytes::TByteView& file, const TParadoxHeader& header);

} // namespace tabscribe::paradox
