// Choosing a single-byte code page from the texts of a table that names
// none: each case is a few texts as a DOS or Windows program stored them,
// and the code page they must be read in.

#include "platform/Errors.h"
#include "platform/bytes/CodePageGuess.h"

#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

using bytes::GuessCodePage;
using bytes::TCodePageGuess;
using bytes::TTextSample;

const std::vector<std::string> DbaseCandidates = {"CP1252", "CP850", "CP866", "CP1251"};
const std::vector<std::string> ParadoxCandidates = {"CP437", "CP1252", "CP866", "CP1251"};

TCodePageGuess Guess(const std::vector<std::string>& texts, const std::vector<std::string>& candidates)
{
    TTextSample sample;
    for (const std::string& text : texts)
        sample.Add(text);
    return GuessCodePage(sample, candidates);
}

struct TGuessCase {
    const char* Name;
    std::vector<std::string> Texts;
    std::string Dbase;   // chosen among CP1252 (kept on a tie), CP850, CP866, CP1251
    std::string Paradox; // chosen among CP437 (kept on a tie), CP1252, CP866, CP1251
};

TEST(CodePageGuess, TellsDosFromWindowsTextsByTheirWords)
{
    const TGuessCase cases[] = {
        // 0x81 (ü) is no CP1252 character
        {"CP850 German",
         {"Schl\x81ssel",
          "Stra\xE1"
          "e",
          "M\x81nchen"},
         "CP850",
         "CP437"},
        // CP1252 reads 0x8A (è) as a capital inside a word: "penedŠs"
        {"CP850 Catalan", {"pened\x8As", "Vilafranca del Pened\x8As"}, "CP850", "CP437"},
        // ... and 0x9A (Ü) as a small letter between capitals: "MšLLER"
        {"CP850 capitals", {"M\x9ALLER", "K\x99LN"}, "CP850", "CP437"},
        // 0xFC is "³" to CP850, 0xF6 "÷", 0xDF a block character
        {"CP1252 German",
         {"M\xFCller",
          "Gr\xF6\xDF"
          "e"},
         "CP1252",
         "CP1252"},
        // 0xE9 is a capital to CP850 ("JosÚ"), 0xE8 "Þ" after a small letter
        {"CP1252 French", {"Jos\xE9", "\xE9l\xE8ve"}, "CP1252", "CP1252"},
        // quotes, dash and ellipsis that DOS reads as letters ("ôHalloö û gutà"),
        // but no letter of CP1252 stands out of place: the fallback stays
        {"CP1252 punctuation", {"\x93Hallo\x94 \x96 gut\x85", "don\x92t"}, "CP1252", "CP437"},
        // dashes and no-break spaces between letters are no symbols out of place
        {"CP1252 dashes", {"word\x97word", "Jean\x96Paul", "New\xA0York"}, "CP1252", "CP437"},
        // ß read alike in both: nothing to tell them apart by
        {"either",
         {"Stra\xE1"
          "e"},
         "CP1252",
         "CP437"},
        {"plain ASCII", {"Mueller", "Strasse"}, "CP1252", "CP437"},
        // Cyrillic: CP866 small letters 0xA0-0xAF are symbols in CP1251,
        // CP1251 capitals 0xC0-0xDF box-drawing characters in CP866
        {"CP866 Russian", {"\x8C\xAE\xE1\xAA\xA2\xA0", "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0"}, "CP866", "CP866"},
        {"CP1251 Russian", {"\xCC\xEE\xF1\xEA\xE2\xE0", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0"}, "CP1251", "CP1251"},
    };
    for (const TGuessCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCodePageGuess dbase = Guess(c.Texts, DbaseCandidates);
        EXPECT_EQ(dbase.CodePage, c.Dbase);
        EXPECT_EQ(dbase.Changed, c.Dbase != "CP1252");
        EXPECT_EQ(Guess(c.Texts, ParadoxCandidates).CodePage, c.Paradox);
    }
}

// The report says why: how many bytes were out of place in the fallback
// and in the code page chosen.
TEST(CodePageGuess, CountsTheBytesOutOfPlace)
{
    const TCodePageGuess guess = Guess({"Schl\x81ssel", "M\x81nchen",
                                        "Gr\x94\xE1"
                                        "e"},
                                       DbaseCandidates);
    EXPECT_EQ(guess.CodePage, "CP850");
    EXPECT_EQ(guess.FirstCodePage, "CP1252");
    EXPECT_EQ(guess.FirstOutOfPlace, 3u); // two undefined 0x81, and "”" inside "Gr”áe"
    EXPECT_EQ(guess.OutOfPlace, 0u);
    EXPECT_EQ(guess.Reason(),
              "3 bytes of its texts are out of place in CP1252 (no character, or a symbol or a "
              "letter of the wrong case or script within a word), none in CP850");
}

// Only the first MaxBytes of texts are looked at; what comes later does not
// change the choice.
TEST(CodePageGuess, LooksAtTheSampleOnly)
{
    TTextSample sample;
    const std::string ascii(4096, 'a');
    while (!sample.Full())
        sample.Add(ascii);
    sample.Add("Schl\x81ssel");
    EXPECT_TRUE(sample.TextsAboveAscii().empty());
    EXPECT_EQ(GuessCodePage(sample, DbaseCandidates).CodePage, "CP1252");
    EXPECT_THROW(GuessCodePage(sample, {"CP1252", "NO-SUCH-CODEPAGE"}), EDatabaseError);
}

} // namespace
} // namespace tabscribe::test
