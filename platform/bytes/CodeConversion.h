#pragma once
// One conversion between a code page and UTF-8, taken a step at a time as
// iconv(3) takes it. Each platform has its own converter behind this class:
// glibc's iconv (CodeConversion_iconv.cpp) and Windows' code pages
// (CodeConversion_windows.cpp). Code pages are named as iconv names them;
// "MAZOVIA" is TCodePageDecoder's own and never reaches a conversion.

#include <cstddef>
#include <memory>
#include <string>

namespace tabscribe::bytes {

// Why a step of TCodeConversion::Convert stopped.
enum class TConvertStop {
    Done,      // every input byte is converted
    Undefined, // the input goes on with bytes that are no character (iconv: EILSEQ)
    Cut,       // the input ends inside a character (EINVAL)
    Full,      // the output has no room for the next character (E2BIG)
};

class TCodeConversion {
public:
    // From code page `from` to code page `to`, one of them "UTF-8". Throws
    // EDatabaseError `the code page "<shownName>" is not known`.
    TCodeConversion(const std::string& to, const std::string& from, const std::string& shownName);
    ~TCodeConversion();
    TCodeConversion(const TCodeConversion&) = delete;
    TCodeConversion& operator=(const TCodeConversion&) = delete;

    // Forgets a character begun or held back by an earlier step.
    void Reset() const;
    // Writes out what the conversion holds back (CP1255 keeps a letter
    // until it knows no point combines with it); false when it cannot.
    bool Flush(char*& out, size_t& outLeft) const;
    // Converts whole characters from `in` to `out` while there are any and
    // they fit, moving both pointers and counts past what it converted.
    TConvertStop Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace tabscribe::bytes
