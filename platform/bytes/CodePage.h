#pragma once
// Texts in a code page, to and from UTF-8. Code pages are named as iconv
// names them ("CP1252", "CP850", "UTF-8", ...) plus "MAZOVIA", the Polish
// DOS code page, which this decoder provides itself.
//
// Decoding loses no byte. A byte the code page does not define (in a
// multi-byte code page: a byte that starts no character, such as a lead
// byte cut off at the end of a field) becomes a stand-in character, and the
// encoder turns the stand-in back into the byte. The stand-in of byte b is
// the first of these that is no character of the code page:
//   1. U+0000 + b, the Latin-1 point: for b = 0x80..0x9F the C1 control,
//      as Windows decodes the five holes of cp1252 (0x81 -> U+0081);
//   2. U+F700 + b, in the Private Use Area;
//   3. U+10FF00 + b, in the last Private Use plane.
// Every single-byte code page iconv knows takes rule 1; CP950 takes rule 3
// for the bytes whose rule-1 and rule-2 points are its own characters.
// UTF-8 itself has every code point, so its invalid bytes take rule 2: a
// UTF-8 table that also holds real U+F780..U+F7FF text cannot be told apart
// from one with stray bytes there.
// Round trip: decoding then encoding gives the stored bytes for every
// single-byte code page. In a multi-byte code page it does so except for
// the characters that have two codes (CP932's NEC and IBM copies of the
// same kanji), which encode back to the code iconv prefers.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tabscribe::bytes {

class TCodeConversion; // one conversion of the platform (CodeConversion.h)

// Turns the bytes of one code page into UTF-8. Single-byte code pages go
// through a table of 256 entries built once; multi-byte ones through the
// platform's conversion (CodeConversion.h).
// Counts the bytes it kept as stand-ins.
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
    bool IsSingleByte() const { return FSingleByte; }
    // The stand-in character of byte `b` (see above).
    char32_t StandIn(unsigned char b) const { return FStandIns[b]; }
    // Bytes turned into stand-ins by Decode so far.
    uint64_t UndefinedBytes() const { return FUndefinedBytes; }
    // The same text as Decode, written into `text` so that its capacity is
    // reused from value to value.
    void DecodeInto(std::string_view bytes, std::string& text) const;

private:
    void BuildByteTable();
    void ChooseStandIns();
    std::string DecodeMultiByte(std::string_view bytes) const;
    bool MapsAsciiToItself() const;

    std::string FCodePage;
    std::unique_ptr<TCodeConversion> FConversion;
    bool FSingleByte = true;
    std::array<std::string, 256> FByteTable; // single-byte: each byte's UTF-8
    std::array<bool, 256> FUndefined{};      // single-byte: bytes without a character
    std::array<char32_t, 256> FStandIns{};
    mutable uint64_t FUndefinedBytes = 0;
    bool FAsciiToItself = false; // bytes below 0x80 decode to themselves
};

// Turns UTF-8 text into the bytes of one code page: the inverse of
// TCodePageDecoder, stand-ins included.
class TCodePageEncoder {
public:
    // Throws EDatabaseError `the code page "<name>" is not known`.
    explicit TCodePageEncoder(const std::string& codePage);
    ~TCodePageEncoder();
    TCodePageEncoder(const TCodePageEncoder&) = delete;
    TCodePageEncoder& operator=(const TCodePageEncoder&) = delete;

    // Throws EDatabaseError for a character the code page does not have.
    std::string Encode(std::string_view text) const;

private:
    void EncodeRun(std::string_view run, std::string_view text, std::string& out) const;

    std::string FCodePage;
    std::unique_ptr<TCodeConversion> FConversion;       // multi-byte: UTF-8 to the code page
    std::unordered_map<char32_t, unsigned char> FBytes; // single-byte: each character's byte
    std::unordered_map<char32_t, unsigned char> FStandIns;
    bool FSingleByte = true;
};

// UTF-8 text in the code page; throws EDatabaseError for a character the
// code page does not have.
std::string EncodeFromUtf8(const std::string& codePage, std::string_view text);

} // namespace tabscribe::bytes
