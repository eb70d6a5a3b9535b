#pragma once
// Little- and big-endian integers read from raw bytes, and written into
// them. The readers do not check bounds: TByteView does, or the caller has
// a slice known to be long enough.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::bytes {

inline uint8_t Byte(std::string_view bytes, size_t at)
{
    return static_cast<uint8_t>(bytes[at]);
}

inline uint16_t LittleEndian16(std::string_view bytes, size_t at)
{
    return static_cast<uint16_t>(Byte(bytes, at) | Byte(bytes, at + 1) << 8);
}

inline uint32_t LittleEndian32(std::string_view bytes, size_t at)
{
    return static_cast<uint32_t>(LittleEndian16(bytes, at))
        | static_cast<uint32_t>(LittleEndian16(bytes, at + 2)) << 16;
}

inline uint64_t LittleEndian64(std::string_view bytes, size_t at)
{
    return static_cast<uint64_t>(LittleEndian32(bytes, at))
        | static_cast<uint64_t>(LittleEndian32(bytes, at + 4)) << 32;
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

// All of `bytes` (at most 8) as one big-endian number.
inline uint64_t BigEndian(std::string_view bytes)
{
    uint64_t value = 0;
    for (const char c : bytes)
        value = value << 8 | static_cast<uint8_t>(c);
    return value;
}

// The lowest `width` bytes of `value`, lowest first.
inline std::string LittleEndianBytes(uint64_t value, int width)
{
    std::string out;
    for (int i = 0; i < width; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// The lowest `width` bytes of `value`, highest first.
inline std::string BigEndianBytes(uint64_t value, int width)
{
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

} // namespace tabscribe::bytes
