#pragma once
// Texts in a code page, to and from UTF-8. Code pages are named as iconv
// names them ("CP1252", "CP850", ...) plus "MAZOVIA", the Polish DOS code
// page, which this decoder provides itself.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tabscribe::bytes {

class TIconvHandle; // one iconv conversion (CodePage.cpp)

// Turns the bytes of one code page into UTF-8. Single-byte code pages go
// through a table of 256 entries built once; multi-byte ones through iconv.
// A byte that the code page does not define (or a cut multi-byte sequence)
// becomes U+FFFD.
class TCodePageDecoder {
public:
    // Throws EDatabaseError `the code page "<name>" is not known`.
    explicit TCodePageDecoder(const std::string& codePage);
    ~TCodePageDecoder();
    TCodePageDecoder(const TCodePageDecoder&) = delete;
    TCodePageDecoder& operator=(const TCodePageDecoder&) = delete;

    // The code page's name, capitalised.
    const std::string& CodePage() const { return FCodePage; }
    std::string Decode(std::string_view bytes) const;
    // The same text as Decode, written into `text` so that its capacity is
    // reused from value to value.
    void DecodeInto(std::string_view bytes, std::string& text) const;

private:
    void BuildByteTable();
    std::string DecodeMultiByte(std::string_view bytes) const;
    bool MapsAsciiToItself() const;

    std::string FCodePage;
    std::unique_ptr<TIconvHandle> FIconv;
    bool FSingleByte = true;
    std::array<std::string, 256> FByteTable;
    bool FAsciiToItself = false; // bytes below 0x80 decode to themselves
};

// UTF-8 text in the code page; throws EDatabaseError for a character the
// code page does not have.
std::string EncodeFromUtf8(const std::string& codePage, std::string_view text);

} // namespace tabscribe::bytes
