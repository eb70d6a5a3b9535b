#pragma once
// Which of a few single-byte code pages the texts of a table that names
// none are in, told from the texts themselves (platform/bytes/TextSample.h).
//
// Each byte above 0x7F is read in each candidate code page and judged by
// the word it stands in. It is out of place when the code page
//   - has no character for it,
//   - reads it as a symbol between two letters (the apostrophes ’ ‘ and ´,
//     the middle dot, the dashes – and —, the soft hyphen and the no-break
//     space excepted), or as a box-drawing character beside a letter,
//   - reads it as a capital after a small letter, or as a small letter
//     between two capitals (CP1252 reads the CP850 "penedès" as "penedŠs"),
//   - reads it as a letter of another script than the letter beside it, or
//   - reads it as one of three or more Latin letters above 0x7F in a row
//     (a DOS or Windows Cyrillic word read in a Latin code page).
// The first candidate is kept unless another has fewer bytes out of place
// and reads at least one byte as a letter within a word; among several, the
// fewest win, the earlier one on a tie. Plain ASCII keeps the first.
//
// "Schlüssel" in CP850 holds 0x81, which CP1252 does not define; "Müller" in
// CP1252 holds 0xFC, which CP850 reads as "³" inside the word.

#include "platform/bytes/TextSample.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabscribe::bytes {

struct TCodePageGuess {
    std::string CodePage;         // the candidate chosen
    std::string FirstCodePage;    // the first candidate
    bool Changed = false;         // another than the first candidate
    uint64_t OutOfPlace = 0;      // bytes out of place in the chosen code page
    uint64_t FirstOutOfPlace = 0; // ... in the first candidate

    // Why another than the first was chosen, for the report: "5 bytes of its
    // texts are out of place in CP1252 (...), none in CP850".
    std::string Reason() const;
};

// `candidates` are single-byte code pages iconv knows (or "MAZOVIA"); the
// first is the reader's fallback. Throws EDatabaseError for an unknown one.
TCodePageGuess GuessCodePage(const TTextSample& sample, const std::vector<std::string>& candidates);

} // namespace tabscribe::bytes
