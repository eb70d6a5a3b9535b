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
