// The one code-page decoder (single-byte table, multi-byte iconv, Mazovia)
// and the encoder the demo tables are written with.

#include "platform/Errors.h"
#include "platform/bytes/CodePage.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

TEST(CodePage, DecodesEachKindOfCodePage)
{
    struct TCase {
        const char* CodePage;
        std::string Bytes;
        std::string Text;
    };
    const TCase cases[] = {
        {"CP1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"cp850", "\x82\x9C", "\xC3\xA9\xC2\xA3"},
        {"CP1252", "\x81", "\xEF\xBF\xBD"},                       // undefined byte
        {"MAZOVIA", "\x86\x92\x41", "\xC4\x85\xC5\x82" "A"},   // ą ł A
        {"CP932", "\x82\xA0" "A", "\xE3\x81\x82" "A"},           // あ A
        {"CP932", "A\x82", "A\xEF\xBF\xBD"},                     // cut sequence
    };
    for (const TCase& c : cases)
        EXPECT_EQ(bytes::TCodePageDecoder(c.CodePage).Decode(c.Bytes), c.Text) << c.CodePage;
}

// DecodeInto gives what Decode gives, into a string reused from text to
// text: plain ASCII, other bytes, and a code page whose low half is no ASCII.
TEST(CodePage, DecodesIntoAReusedString)
{
    struct TCase {
        const char* CodePage;
        std::string Bytes;
    };
    const TCase cases[] = {
        {"CP1252", "a longer plain text"}, {"CP1252", "caf\xE9"}, {"CP1252", "ok"}, {"CP1252", ""},
        {"IBM037", "\xC1\x40\xC2"}, // EBCDIC: "A B"
        {"CP932", "A\x82\xA0"}, {"MAZOVIA", "\x86x"}, {"CP850", "abc"},
    };
    std::string text = "left over";
    for (const TCase& c : cases) {
        const bytes::TCodePageDecoder decoder(c.CodePage);
        decoder.DecodeInto(c.Bytes, text);
        EXPECT_EQ(text, decoder.Decode(c.Bytes)) << c.CodePage << " " << c.Bytes;
    }
    bytes::TCodePageDecoder("IBM037").DecodeInto("\xC1\x40\xC2", text);
    EXPECT_EQ(text, "A B");
}

TEST(CodePage, RefusesUnknownCodePagesAndCharacters)
{
    try {
        bytes::TCodePageDecoder decoder("CP59395");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "the code page \"CP59395\" is not known");
    }
    EXPECT_EQ(bytes::EncodeFromUtf8("CP1252", "caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_THROW(bytes::EncodeFromUtf8("CP1252", "\xC4\x85"), EDatabaseError); // ą is not in 1252
}

} // namespace
} // namespace tabscribe::test
