#pragma once
// The blob file (.MB) of a table and the blob fields of its records.
//
// A blob field is an in-record part (its first bytes, the "leader") and a
// 10-byte little-endian pointer: offset (low byte: index), length, and a
// modification number. Offset 0 means the whole value is in the leader.
// Otherwise the offset's upper bytes address a 4 KB-aligned block of the
// .MB file: index 0xFF a block of type 2 (one blob: length at +3, data at
// +9), any other index an entry of a type 3 block (64 entries of 5 bytes
// from +12: data offset / 16, chunks of 16 bytes, modification number,
// bytes used in the last chunk).

#include "platform/bytes/ByteView.h"

#include <optional>
#include <string>
#include <string_view>

namespace tabscribe::paradox {

class TBlobFile {
public:
    // file: the .MB bytes, or nothing when the table has no .MB file;
    // missingName names the file for the message a missing file gives.
    TBlobFile(std::optional<bytes::TByteView> file, std::string missingName);

    // The blob's bytes, or nothing for NULL (length 0). fieldBytes is the
    // whole field (leader and pointer).
    std::optional<std::string> Read(std::string_view fieldBytes) const;

private:
    std::string_view ReadSingle(size_t block, size_t length) const;
    std::string_view ReadSuballocated(size_t block, unsigned index, size_t length) const;
    const bytes::TByteView& File() const;

    std::optional<bytes::TByteView> FFile;
    std::string FMissingName;
};

} // namespace tabscribe::paradox
