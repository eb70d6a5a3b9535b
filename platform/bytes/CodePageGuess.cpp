/*
 * Chooses a code page by scoring the same texts under each candidate. A candidate is first boiled
 * down to a table of 256 byte kinds, made by decoding every byte value on its own, so that judging
 * a text takes only table lookups. JudgeText then walks the bytes with their neighbours and adds
 * to two counters: bytes that do not fit, and letters that fit into a word. GuessCodePage compares
 * the counters of the candidates and fills in the result, from which Reason words its sentence.
 */
#include "platform/bytes/CodePageGuess.h"

#include "platform/Utf8.h"
#include "platform/bytes/CodePage.h"

#include <array>

namespace tabscribe::bytes {

namespace {

enum class TScript : uint8_t { None, Latin, Greek, Cyrillic };
enum class TCase : uint8_t { None, Upper, Lower };

// What a byte is in one code page, as far as the judging needs it.
struct TByteKind {
    // Set by KindsOf alone. The other fields then keep their defaults, so such a byte is no letter
    // to its neighbours.
    bool Undefined = false;
    bool InWordMark = false; // a sign that may stand between letters: ’ ‘ ´ · dashes, soft hyphen, no-break space
    bool Box = false;        // a box-drawing or block character
    TScript Script = TScript::None; // None: no letter
    TCase Case = TCase::None;
};

// Letters of the Latin, Greek and Cyrillic scripts and their case. The DOS
// code pages hold some Greek letters as mathematical signs: read beside
// Latin letters they are of another script.
TByteKind KindOf(char32_t c)
{
    TByteKind kind;
    // U+00D7 and U+00F7, the multiplication and division signs, lie in the middle of the Latin-1
    // letters and are left out here and below.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        kind.Script = TScript::Latin;
        kind.Case = TCase::Upper;
    } else if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFF && c != 0xF7)) {
        kind.Script = TScript::Latin;
        kind.Case = TCase::Lower;
    } else if (c == 0xDF || c == 0xAA || c == 0xBA) { // ß (found among capitals too), ª, º
        // These get a script but no case, so the case test in JudgeText never counts them as out
        // of place.
        kind.Script = TScript::Latin;
    } else if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs capital and small letter, the capital first,
        // except in U+0139..U+0148 and U+0179..U+017E, where the pairs start
        // one later.
        kind.Script = TScript::Latin;
        // Even code points are capitals outside the shifted ranges and odd ones inside them:
        // U+0160 (Š) is even and unshifted, U+017D (Ž) is odd and shifted, and both come out as
        // Upper.
        const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Letters without a partner in this block, so parity says nothing about them: U+0138 is
        // even, yet small.
        if (c == 0x138 || c == 0x149)
            kind.Case = TCase::Lower;
        else if (c == 0x178)
            kind.Case = TCase::Upper;
        else
            kind.Case = ((c % 2 == 0) != shifted) ? TCase::Upper : TCase::Lower;
    } else if (c >= 0x180 && c <= 0x24F) { // Latin Extended-B: taken as small (ƒ)
        kind.Script = TScript::Latin;
        kind.Case = TCase::Lower;
    } else if (c >= 0x386 && c <= 0x3CE && c != 0x387) {
        kind.Script = TScript::Greek;
        kind.Case = c <= 0x3AB ? TCase::Upper : TCase::Lower;
    } else if (c >= 0x400 && c <= 0x4FF) {
        kind.Script = TScript::Cyrillic;
        // Up to U+045F the capitals come first as a block and the small letters follow; after that
        // capital and small letter alternate, the capital on the even code point.
        if (c <= 0x45F)
            kind.Case = c <= 0x42F ? TCase::Upper : TCase::Lower;
        else
            kind.Case = c % 2 == 0 ? TCase::Upper : TCase::Lower;
    }
    kind.Box = c >= 0x2500 && c <= 0x259F;
    kind.InWordMark
        = c == 0x2019 || c == 0x2018 || c == 0xB4 || c == 0xB7 || c == 0xAD || c == 0xA0 || c == 0x2013 || c == 0x2014;
    return kind;
}

// Each byte's kind in one code page.
std::array<TByteKind, 256> KindsOf(const std::string& codePage)
{
    // Throws for an unknown code page, which ends the whole guess.
    TCodePageDecoder decoder(codePage);
    std::array<TByteKind, 256> kinds;
    for (int b = 0; b < 256; ++b) {
        const uint64_t undefinedBefore = decoder.UndefinedBytes();
        const std::string text = decoder.Decode(std::string(1, static_cast<char>(b)));
        size_t pos = 0;
        const std::optional<char32_t> c = DecodeUtf8(text, pos);
        if (decoder.UndefinedBytes() != undefinedBefore || !c)
            kinds[b].Undefined = true;
        else
            kinds[b] = KindOf(*c);
    }
    return kinds;
}

struct TJudgement {
    uint64_t OutOfPlace = 0;
    uint64_t LettersInWords = 0;
};

bool IsLetter(const TByteKind& kind)
{
    return kind.Script != TScript::None;
}

bool IsHighLatinLetter(const std::array<TByteKind, 256>& kinds, unsigned char b)
{
    return b >= 0x80 && kinds[b].Script == TScript::Latin;
}

// Adds to the counters in `judgement` and does not reset them, so one judgement gathers all the
// texts of a sample.
void JudgeText(std::string_view text, const std::array<TByteKind, 256>& kinds, TJudgement& judgement)
{
    // Stands in for the neighbour beyond either end of the text. It has no script and no case, so
    // the edge of a text never puts a byte out of place.
    static const TByteKind none;
    const auto at = [&](size_t i) -> const TByteKind& {
        return i < text.size() ? kinds[static_cast<unsigned char>(text[i])] : none;
    };
    size_t latinRun = 0; // high Latin letters in a row, up to and including i
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Must come before the ASCII bytes are skipped, because an ASCII byte has to end the run.
        latinRun = IsHighLatinLetter(kinds, b) ? latinRun + 1 : 0;
        // ASCII bytes are not judged themselves, but they still count as neighbours of the bytes
        // that are.
        if (b < 0x80)
            continue;
        const TByteKind& kind = kinds[b];
        const TByteKind& before = i > 0 ? at(i - 1) : none;
        const TByteKind& after = at(i + 1);
        bool outOfPlace = false;
        if (kind.Undefined) {
            outOfPlace = true;
        } else if (kind.Box) {
            outOfPlace = IsLetter(before) || IsLetter(after);
        } else if (!IsLetter(kind)) {
            outOfPlace = IsLetter(before) && IsLetter(after) && !kind.InWordMark;
        } else {
            // A capital is judged by the letter before it alone, a small letter by both sides.
            // "Éa" therefore passes, as does a small letter after a single capital at the start of
            // a word.
            const bool wrongCase = (kind.Case == TCase::Upper && before.Case == TCase::Lower)
                || (kind.Case == TCase::Lower && before.Case == TCase::Upper && after.Case == TCase::Upper);
            const bool otherScript = (IsLetter(before) && before.Script != kind.Script)
                || (IsLetter(after) && after.Script != kind.Script);
            // The run so far covers only the bytes up to i. Looking ahead makes the first letters
            // of a long run count as well: at the first of three, latinRun is 1 and the loop
            // raises it to 3, where it stops.
            size_t run = latinRun;
            for (size_t j = i + 1;
                 run < 3 && j < text.size() && IsHighLatinLetter(kinds, static_cast<unsigned char>(text[j])); ++j)
                ++run;
            outOfPlace = wrongCase || otherScript || run >= 3;
            // Evidence in favour of the code page: the letter fits and touches another letter. A
            // letter standing alone proves nothing and is not counted.
            if (!outOfPlace && (IsLetter(before) || IsLetter(after)))
                ++judgement.LettersInWords;
        }
        if (outOfPlace)
            ++judgement.OutOfPlace;
    }
}

std::string Bytes(uint64_t count)
{
    return count == 0 ? "none" : std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

} // namespace

// The verb follows the first count, so 1 gives "1 byte of its texts is" and 0 or 5 give "are".
std::string TCodePageGuess::Reason() const
{
    std::string out = Bytes(FirstOutOfPlace);
    out += FirstOutOfPlace == 1 ? " of its texts is" : " of its texts are";
    out += " out of place in " + FirstCodePage
        + " (no character, or a symbol or a letter of the wrong case or script within a word), "
        + (OutOfPlace == 0 ? std::string("none") : std::to_string(OutOfPlace)) + " in " + CodePage;
    return out;
}

TCodePageGuess GuessCodePage(const TTextSample& sample, const std::vector<std::string>& candidates)
{
    TCodePageGuess guess;
    // Without candidates the result keeps its defaults: empty names, zero counts and Changed
    // false.
    if (candidates.empty())
        return guess;
    std::vector<TJudgement> judgements;
    for (const std::string& codePage : candidates) {
        const std::array<TByteKind, 256> kinds = KindsOf(codePage);
        // The reference is good only until the next emplace_back, which may move the elements; it
        // is not used beyond this round.
        TJudgement& judgement = judgements.emplace_back();
        for (const std::string& text : sample.TextsAboveAscii())
            JudgeText(text, kinds, judgement);
    }
    size_t best = 0;
    // The strict comparison keeps the earlier candidate on a tie: counts of 5, 2 and 2 choose
    // index 1. The letter condition stops a code page from winning merely because it reads the
    // bytes as harmless symbols.
    for (size_t i = 1; i < candidates.size(); ++i)
        if (judgements[i].OutOfPlace < judgements[best].OutOfPlace && judgements[i].LettersInWords > 0)
            best = i;
    guess.CodePage = candidates[best];
    guess.FirstCodePage = candidates[0];
    guess.Changed = best != 0;
    guess.OutOfPlace = judgements[best].OutOfPlace;
    guess.FirstOutOfPlace = judgements[0].OutOfPlace;
    return guess;
}

} // namespace tabscribe::bytes
