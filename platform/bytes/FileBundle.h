#pragma once
// The files of one table packed into one buffer: the input of both fuzz
// targets and of the regression tests that replay what they found.
//   byte 0       bit 0: a memo (blob) file follows, bit 1: an index file follows
//   bytes 1-4    length of the table part (little-endian; cut to what is there)
//   bytes 5-8    length of the memo part (the same)
//   then the table bytes, the memo bytes, and the rest is the index file.
// A buffer shorter than the 9-byte head is a table file alone.

#include <optional>
#include <string>
#include <string_view>

namespace tabscribe::bytes {

struct TFileBundle {
    std::string_view Table;
    std::optional<std::string_view> Memo;
    std::optional<std::string_view> Index;
};

// The parts are views into `bundle`.
TFileBundle SplitBundle(std::string_view bundle);

// Packs the parts; the inverse of SplitBundle.
std::string MakeBundle(std::string_view table, std::optional<std::string_view> memo,
                       std::optional<std::string_view> index);

} // namespace tabscribe::bytes
