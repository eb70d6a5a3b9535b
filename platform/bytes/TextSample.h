#pragma once
// What the texts of a table that names no code page tell of it. Text
// counts as UTF-8 only when every sampled text is valid UTF-8 and at least
// one holds a character of several bytes: plain ASCII says nothing, and
// text in a DOS or Windows code page is almost never valid UTF-8 once it
// holds a letter above 0x7F. The texts that hold such bytes are kept, so
// that a single-byte code page can be chosen from them
// (platform/bytes/CodePageGuess.h). The readers feed a bounded sample
// (field names and the text fields of the first records), so looking costs
// little.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabscribe::bytes {

class TTextSample {
public:
    // The text fields of this many records are looked at, at most.
    static constexpr size_t MaxRecords = 1000;
    // ... and this many bytes of them.
    static constexpr size_t MaxBytes = 1 << 20;

    void Add(std::string_view text);
    // Enough seen: the byte limit is reached. A sample that has shown it
    // is no UTF-8 goes on, for the texts kept.
    bool Full() const { return FBytes >= MaxBytes; }
    bool IsUtf8() const { return !FInvalid && FMultiByte; }
    // The texts added that hold a byte above 0x7F, in the order added.
    const std::vector<std::string>& TextsAboveAscii() const { return FTexts; }

private:
    size_t FBytes = 0;
    bool FInvalid = false;
    bool FMultiByte = false;
    std::vector<std::string> FTexts;
};

} // namespace tabscribe::bytes
