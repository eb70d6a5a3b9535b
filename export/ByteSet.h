#pragma once
// A few byte values, and where in a text the first of them is. Literals
// are made of short texts that mostly hold none of them, so the search
// looks at sixteen bytes at a time where the processor has SSE2, else at
// eight, and makes no call per text.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabscribe {

class TByteSet {
public:
    static constexpr size_t kMaxBytes = 6;

    // False when the set is full (kMaxBytes) and the byte is not in it yet.
    bool Add(unsigned char byte)
    {
        if (FMember[byte])
            return true;
        if (FCount == kMaxBytes)
            return false;
        FMember[byte] = true;
        FRepeated[FCount++] = kLowBytes * byte;
        return true;
    }

    bool Contains(unsigned char byte) const { return FMember[byte]; }

    // The position of the first byte of the set in text at or after from;
    // npos when there is none.
    size_t Find(std::string_view text, size_t from = 0) const
    {
        size_t at = from;
#if defined(__SSE2__)
        // Sixteen bytes at a time, compared with each member at once.
        for (; at + 16 <= text.size(); at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            __m128i equal = _mm_setzero_si128();
            for (size_t i = 0; i < FCount; ++i)
                equal = _mm_or_si128(equal, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(FRepeated[i]))));
            if (const int found = _mm_movemask_epi8(equal))
                return at + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(found)));
        }
#endif
        if constexpr (std::endian::native == std::endian::little) {
            for (; at + 8 <= text.size(); at += 8) {
                uint64_t word;
                std::memcpy(&word, text.data() + at, 8);
                if (const uint64_t found = Matches(word))
                    return at + static_cast<size_t>(std::countr_zero(found)) / 8;
            }
        }
        for (; at < text.size(); ++at)
            if (FMember[static_cast<unsigned char>(text[at])])
                return at;
        return std::string_view::npos;
    }

private:
    static constexpr uint64_t kLowBytes = 0x0101010101010101ull;
    static constexpr uint64_t kHighBits = 0x8080808080808080ull;

    // The high bit of each byte of the word that equals a byte of the set;
    // a byte above such a byte may be marked wrongly, never one below it,
    // so the lowest mark is always right.
    uint64_t Matches(uint64_t word) const
    {
        uint64_t found = 0;
        for (size_t i = 0; i < FCount; ++i) {
            const uint64_t equal = word ^ FRepeated[i];
            found |= (equal - kLowBytes) & ~equal & kHighBits;
        }
        return found;
    }

    std::array<bool, 256> FMember{};
    std::array<uint64_t, kMaxBytes> FRepeated{};
    size_t FCount = 0;
};

} // namespace tabscribe
