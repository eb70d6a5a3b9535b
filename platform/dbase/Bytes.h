/*
 * Builds each integer from two halves of the next smaller width, so the result depends neither on
 * the byte order of the machine nor on alignment.
 */
#pragma once
// Little- and big-endian integers from raw bytes. Callers check bounds first.

#include <cstdint>
#include <string_view>

namespace tabscribe::dbase {

// Plain char may be signed; without the cast a byte of 0xFF would widen to -1 and set all the bits
// above it.
inline uint8_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

inline uint16_t LittleEndian16(std::string_view bytes, size_t at)
{
    // The bytes 34 12 (hexadecimal) give 0x1234.
    return static_cast<uint16_t>(Byte(bytes, at) | Byte(bytes, at + 1) << 8);
}

inline uint32_t LittleEndian32(std::string_view bytes, size_t at)
{
    // The upper half is widened before the shift, because a uint16_t would become an int, too
    // small for 0x8000 << 16.
    return static_cast<uint32_t>(LittleEndian16(bytes, at)) | static_cast<uint32_t>(LittleEndian16(bytes, at + 2)) << 16;
}

inline uint64_t LittleEndian64(std::string_view bytes, size_t at)
{
    return static_cast<uint64_t>(LittleEndian32(bytes, at)) | static_cast<uint64_t>(LittleEndian32(bytes, at + 4)) << 32;
}

inline uint16_t BigEndian16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(Byte(bytes, at) << 8 | Byte(bytes, at + 1));
}

inline uint32_t BigEndian32(std::string_view bytes, size_t at)
{
    return static_cast<uint32_t>(BigEndian16(bytes, at)) << 16 | BigEndian16(bytes, at + 2);
}

inline uint64_t BigEndian64(std::string_view bytes, size_t at)
{
    return static_cast<uint64_t>(BigEndian32(bytes, at)) << 32 | BigEndian32(bytes, at + 4);
}

// The text of a fixed-size name slot: up to the first NUL, without trailing blanks.
inline std::string_view NameInSlot(std::string_view slot)
{
    const size_t nul = slot.find('\0');
    // Without a NUL, `nul` is npos and the whole slot is kept.
    std::string_view name = slot.substr(0, nul);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

} // namespace tabscribe::dbase
