// The one code-page decoder (single-byte table, multi-byte iconv, Mazovia),
// its inverse the encoder, and the UTF-8 test over a table's texts. No
// stored byte may be lost: decoding then encoding gives the stored bytes.

#include "platform/Errors.h"
#include "platform/bytes/CodePage.h"
#include "platform/bytes/TextSample.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

struct TCodePageCase {
    const char* CodePage;
    std::string Bytes;
    std::string Text;       // UTF-8
    uint64_t Undefined = 0; // stand-ins among the bytes
};

TEST(CodePage, DecodesRealBytesAndEncodesThemBack)
{
    const TCodePageCase cases[] = {
        {"CP437", "\x8E\x99\x9A\xE1 \xB0\xDB", "ÄÖÜß ░█"},
        {"cp850", "Schl\x81ssel \x82\x9C", "Schlüssel é£"},
        {"CP850", "\xB5\xD6\xE0", "ÁÍÓ"},
        {"CP1252", "caf\xE9 \x80", "café €"},
        // a German DOS table read as Windows ANSI: the 0x81 is kept as U+0081
        {"CP1252", "Schl\x81ssel", "Schl\xC2\x81ssel", 1},
        {"CP1252", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", 5},
        {"CP866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
        {"CP866", "\xF0\xF1\xFC", "Ёё№"},
        {"CP1253", "\xC1\xAA\xFF", "Α\xC2\xAA\xC3\xBF", 2}, // 0xAA, 0xFF undefined: Latin-1 points
        {"CP1251", "\x98", "\xC2\x98", 1},
        {"CP1255", "\xF9\xEC\xE5\xED", "שלום"}, // letters iconv holds back
        {"MAZOVIA", "\x86\x92\x41", "ąłA"},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F", "Grüß"},
        {"UTF-8",
         "A\xFF"
         "B",
         "A\xEF\x9F\xBF"
         "B",
         1},                                           // stray byte: U+F7FF
        {"UTF-8", "\xD0\x9F\xD1", "П\xEF\x9F\x91", 1}, // cut sequence: U+F7D1
        {"CP932",
         "\x82\xA0"
         "A",
         "あA"},
        {"CP932", "A\x82", "A\xC2\x82", 1}, // cut lead byte: U+0082
        {"CP932", "\xA0\xFD", "\xC2\xA0\xC3\xBD", 2},
        // a pair KS C 5601 leaves undefined, which glibc steps over before failing
        {"CP949",
         "\xA2\xE8"
         "A",
         "\xC2\xA2\xC3\xA8"
         "A",
         2},
    };
    for (const TCodePageCase& c : cases) {
        SCOPED_TRACE(std::string(c.CodePage) + " " + c.Text);
        const bytes::TCodePageDecoder decoder(c.CodePage);
        EXPECT_EQ(decoder.Decode(c.Bytes), c.Text);
        EXPECT_EQ(decoder.UndefinedBytes(), c.Undefined);
        EXPECT_EQ(bytes::TCodePageEncoder(c.CodePage).Encode(c.Text), c.Bytes);
    }
}

// Every byte of every single-byte code page the table readers know comes
// back as itself: no two bytes share a character or a stand-in.
TEST(CodePage, EveryByteOfEverySingleByteCodePageComesBack)
{
    const char* const codePages[] = {
        "CP437",        "CP737",
        "CP850",        "CP852",
        "CP857",        "CP860",
        "CP861",        "CP863",
        "CP865",        "CP866",
        "CP874",        "CP1250",
        "CP1251",       "CP1252",
        "CP1253",       "CP1254",
        "CP1255",       "CP1256",
        "CP1257",       "MACINTOSH",
        "MAC-CYRILLIC", "MAC-CENTRALEUROPE",
        "MAZOVIA",
    };
    std::string every(256, '\0');
    for (int b = 0; b < 256; ++b)
        every[static_cast<size_t>(b)] = static_cast<char>(b);
    for (const char* codePage : codePages) {
        SCOPED_TRACE(codePage);
        const bytes::TCodePageDecoder decoder(codePage);
        ASSERT_TRUE(decoder.IsSingleByte());
        const std::string text = decoder.Decode(every);
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos);
        EXPECT_EQ(bytes::TCodePageEncoder(codePage).Encode(text), every);
    }
}

// In CP950, U+00A7 (§) and U+F7A7 (a user-defined character) are both
// characters of its own: a lead byte 0xA7 cut off takes the last plane.
TEST(CodePage, StandInsAvoidTheCodePagesOwnCharacters)
{
    const bytes::TCodePageDecoder cp950("CP950");
    const std::string stored = "A\xA7";
    EXPECT_EQ(cp950.Decode(stored), "A\xF4\x8F\xBE\xA7"); // U+10FFA7
    EXPECT_EQ(cp950.UndefinedBytes(), 1u);
    EXPECT_EQ(bytes::TCodePageEncoder("CP950").Encode(cp950.Decode(stored)), stored);
    EXPECT_EQ(bytes::TCodePageDecoder("CP1252").StandIn(0x81), U'\u0081');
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
        {"CP1252", "a longer plain text"},
        {"CP1252", "caf\xE9"},
        {"CP1252", "ok"},
        {"CP1252", ""},
        {"IBM037", "\xC1\x40\xC2"}, // EBCDIC: "A B"
        {"CP932", "A\x82\xA0"},
        {"MAZOVIA", "\x86x"},
        {"CP850", "abc"},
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
    EXPECT_THROW(bytes::EncodeFromUtf8("CP932", "A\xC4\x85"), EDatabaseError);
    EXPECT_THROW(bytes::EncodeFromUtf8("CP1252", "\xFF"), EDatabaseError); // no UTF-8
}

TEST(TextSample, UTF8OnlyWhenEveryTextIsValidAndOneHasSeveralBytes)
{
    struct TCase {
        std::vector<std::string> Texts;
        bool Utf8;
    };
    const TCase cases[] = {
        {{"NAME", "Grüße", "Привет"}, true},
        {{"NAME", "Mueller"}, false}, // ASCII says nothing
        {{"Schl\x81ssel"}, false},    // CP850
        {{"Gr\xFC\xDF"
          "e"},
         false},                         // CP1252
        {{"Grüße", "M\xFCller"}, false}, // one text is not UTF-8
        {{"\xC3\x84rger"}, true},        // "Ärger"
        {{"\xC3"}, false},               // a cut sequence
        {{}, false},
    };
    for (const TCase& c : cases) {
        bytes::TTextSample sample;
        for (const std::string& text : c.Texts)
            sample.Add(text);
        EXPECT_EQ(sample.IsUtf8(), c.Utf8) << ::testing::PrintToString(c.Texts);
    }
}

} // namespace
} // namespace tabscribe::test
