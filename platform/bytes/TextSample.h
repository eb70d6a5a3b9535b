#pragma once
// Whether the texts of a table that names no code page are UTF-8. Text
// counts as UTF-8 only when every sampled text is valid UTF-8 and at least
// one holds a character of several bytes: plain ASCII says nothing, and
// text in a DOS or Windows code page is almost never valid UTF-8 once it
// holds a letter above 0x7F. The readers feed a bounded sample (field names
// and the text fields of the first records), so looking costs little.

#include <cstddef>
#include <string_view>

namespace tabscribe::bytes {

class TTextSample {
public:
    // The text fields of this many records are looked at, at most.
    static constexpr size_t MaxRecords = 1000;
    // ... and this many bytes of them.
    static constexpr size_t MaxBytes = 1 << 20;

    void Add(std::string_view text);
    bool Full() const { return FBytes >= MaxBytes || FInvalid; }
    bool IsUtf8() const { return !FInvalid && FMultiByte; }

private:
    size_t FBytes = 0;
    bool FInvalid = false;
    bool FMultiByte = false;
};

} // namespace tabscribe::bytes
