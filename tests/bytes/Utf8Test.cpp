// The one UTF-8 decoder: shortest forms only, no surrogates, nothing above
// U+10FFFF; and the encoder as its inverse.

#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// Runs each row through the decoder and the validity check, which must agree because a row holds a
// single sequence or a broken one; accepted rows are also encoded back to their bytes.
TEST(Utf8, DecodesValidAndRejectsInvalidSequences)
{
    struct TCase {
        const char* What;
        std::string Bytes;
        bool Valid;
        // Compared only in valid rows; the 0 in refused rows is a filler.
        char32_t Code;
    };
    // Overlong rows spell a small value in too many bytes: C0 AF carries the bits of 0x2F, a slash
    // that must be the single byte 2F.
    const TCase cases[] = {
        {"ASCII", "A", true, U'A'},
        {"two bytes", "\xC3\xA9", true, U'é'},
        {"three bytes", "\xE2\x82\xAC", true, U'€'},
        {"four bytes", "\xF0\x9F\x98\x80", true, U'\U0001F600'},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, U'\U0010FFFF'},
        {"last before surrogates", "\xED\x9F\xBF", true, U'\uD7FF'},
        {"overlong NUL", std::string("\xC0\x80", 2), false, 0},
        {"overlong slash", "\xC0\xAF", false, 0},
        {"overlong three bytes", "\xE0\x80\xAF", false, 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, 0},
        {"first surrogate", "\xED\xA0\x80", false, 0},
        {"last surrogate", "\xED\xBF\xBF", false, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, 0},
        {"continuation byte first", "\x80", false, 0},
        {"cut sequence", "\xE2\x82", false, 0},
        {"bad continuation", "\xC3\x28", false, 0},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false, 0},
    };
    for (const TCase& c : cases) {
        size_t pos = 0;
        const std::optional<char32_t> code = DecodeUtf8(c.Bytes, pos);
        EXPECT_EQ(code.has_value(), c.Valid) << c.What;
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.What;
        if (c.Valid) {
            EXPECT_EQ(*code, c.Code) << c.What;
            // The position ends just past the sequence, 3 for E2 82 AC, so a caller can decode the
            // next one from there.
            EXPECT_EQ(pos, c.Bytes.size()) << c.What;
            std::string encoded;
            AppendUtf8(encoded, c.Code);
            EXPECT_EQ(encoded, c.Bytes) << c.What;
        } else {
            EXPECT_EQ(pos, 0u) << c.What << ": a refused sequence must not move the position";
        }
    }
}

TEST(Utf8, ValidityLooksAtEverySequence)
{
    // Empty text has no sequence to refuse, so it counts as valid.
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("Gr\xC3\xBC\xC3\x9F Gott \xE2\x82\xAC"));
    EXPECT_FALSE(IsValidUtf8("fine until the end \xC0\x80"));
    // The euro sign is valid, but ED A0 80 after it is the surrogate U+D800; neither good
    // neighbour may hide it.
    EXPECT_FALSE(IsValidUtf8("\xE2\x82\xAC\xED\xA0\x80 then text"));
}

} // namespace
} // namespace tabscribe::test
