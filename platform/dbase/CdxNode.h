#pragma once
// One 512-byte node of a compact (.CDX) B-tree. Leaf nodes pack each key as
// a bit field (record number, count of bytes shared with the previous key,
// count of trailing blanks) plus the key's new bytes, stored from the end
// of the node backwards.

#include "platform/bytes/ByteFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabscribe::dbase {

inline constexpr size_t CdxNodeSize = 512;

struct TCdxKey {
    std::string Key;
    uint32_t Record = 0;
};

struct TCdxNode {
    uint64_t Offset = 0;
    std::string Bytes; // CdxNodeSize bytes
    bool IsLeaf() const;
    int64_t RightSibling() const; // -1 when none
    // The child of the first entry of an interior node.
    uint64_t FirstChild(size_t keyLength) const;
    // The keys of a leaf node; throws EDatabaseError naming `file` when damaged.
    std::vector<TCdxKey> LeafKeys(size_t keyLength, const std::string& file) const;
};

TCdxNode ReadCdxNode(const bytes::TByteView& cdx, uint64_t offset);

} // namespace tabscribe::dbase
