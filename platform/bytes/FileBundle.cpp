/*
 * Cuts a packed buffer into table, memo and index, and packs them again. SplitBundle accepts any
 * bytes: lengths that claim too much are cut to what is left, so it has no failure result. The
 * parts it returns own nothing and last only as long as the buffer.
 */
#include "platform/bytes/FileBundle.h"

#include "platform/bytes/Endian.h"

#include <algorithm>

namespace tabscribe::bytes {

namespace {

constexpr size_t BundleHead = 9;
constexpr uint8_t HasMemo = 0x01;
constexpr uint8_t HasIndex = 0x02;

// Moves `rest` past the part it returns. With 4 bytes left and a length of 10 it returns those 4
// and leaves `rest` empty.
std::string_view Take(std::string_view& rest, uint32_t length)
{
    const std::string_view part = rest.substr(0, std::min<size_t>(length, rest.size()));
    rest.remove_prefix(part.size());
    return part;
}

} // namespace

TFileBundle SplitBundle(std::string_view bundle)
{
    TFileBundle parts;
    if (bundle.size() < BundleHead) {
        parts.Table = bundle;
        return parts;
    }
    const uint8_t flags = Byte(bundle, 0);
    const uint32_t tableLength = LittleEndian32(bundle, 1);
    const uint32_t memoLength = LittleEndian32(bundle, 5);
    std::string_view rest = bundle.substr(BundleHead);
    parts.Table = Take(rest, tableLength);
    // Taken even when the memo bit is clear, so that the index starts after these bytes either
    // way.
    const std::string_view memo = Take(rest, memoLength);
    // The bit decides whether there is a memo, not the length: a set bit with length 0 gives an
    // empty memo rather than none.
    if (flags & HasMemo)
        parts.Memo = memo;
    if (flags & HasIndex)
        parts.Index = rest;
    return parts;
}

std::string MakeBundle(std::string_view table, std::optional<std::string_view> memo,
                       std::optional<std::string_view> index)
{
    // Table "AB" with memo "C" and no index gives the flag byte 1, the lengths 2 and 1 in four
    // bytes each, then "ABC".
    std::string out(1, static_cast<char>((memo ? HasMemo : 0) | (index ? HasIndex : 0)));
    out += LittleEndianBytes(table.size(), 4);
    out += LittleEndianBytes(memo ? memo->size() : 0, 4);
    out += table;
    out += memo.value_or(std::string_view());
    out += index.value_or(std::string_view());
    return out;
}

} // namespace tabscribe::bytes
