/*
 * Converts text to UTF-8 with iconv, directly or through a table prepared from it. The constructor
 * opens the conversion and tries each byte value by itself; if one turns out to be the start of a
 * longer sequence, Decode sends whole texts through iconv, otherwise it joins table entries. The
 * multi-byte path changes the state of the shared iconv handle although Decode is const, so such
 * calls on one decoder must not overlap.
 */
#include "platform/dbase/TextDecoder.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <cerrno>
#include <iconv.h>

namespace tabscribe::dbase {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// Encodes code points up to U+FFFF in one to three bytes, which covers the Mazovia letters: U+0105
// gives 0xC4 0x85.
std::string Utf8(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Mazovia, the Polish DOS code page: code page 437 with these letters.
struct TMazoviaLetter {
    unsigned char Byte;
    char32_t Code;
};
constexpr TMazoviaLetter MazoviaLetters[] = {
    {0x86, U'ą'}, {0x8D, U'ć'}, {0x8F, U'Ą'}, {0x90, U'Ę'}, {0x91, U'ę'}, {0x92, U'ł'},
    {0x95, U'Ć'}, {0x98, U'Ś'}, {0x9C, U'Ł'}, {0x9E, U'ś'}, {0xA0, U'Ź'}, {0xA1, U'Ż'},
    {0xA3, U'Ó'}, {0xA4, U'ń'}, {0xA5, U'Ń'}, {0xA6, U'ź'}, {0xA7, U'ż'},
};

} // namespace

// Owns one iconv conversion to UTF-8.
struct TTextDecoder::TIconv {
    iconv_t Handle;
    explicit TIconv(iconv_t handle) : Handle(handle) {}
    ~TIconv() { iconv_close(Handle); }
    // A copy would close the same handle a second time.
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
};

TTextDecoder::TTextDecoder(const std::string& codePage, const std::string& fileName)
    : FCodePage(UpperCaseAtoZ(codePage))
{
    const bool mazovia = FCodePage == "MAZOVIA";
    // Mazovia is opened as CP437, and its own letters are put into the table afterwards.
    iconv_t handle = iconv_open("UTF-8", mazovia ? "CP437" : FCodePage.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1))
        throw EDatabaseError("Cannot read \"" + fileName + "\": the code page \"" + codePage + "\" is not known");
    FIconv = std::make_unique<TIconv>(handle);
    BuildByteTable();
    // Must follow BuildByteTable, which would otherwise overwrite these letters with those of
    // CP437.
    if (mazovia)
        for (const TMazoviaLetter& letter : MazoviaLetters)
            FByteTable[letter.Byte] = Utf8(letter.Code);
}

TTextDecoder::~TTextDecoder() = default;

void TTextDecoder::BuildByteTable()
{
    for (int value = 0; value < 256; ++value) {
        char in = static_cast<char>(value);
        char out[16];
        char* inPointer = &in;
        size_t inLeft = 1;
        char* outPointer = out;
        size_t outLeft = sizeof out;
        // Puts the conversion back into its initial state, so that one byte's result does not
        // depend on the byte tried before.
        iconv(FIconv->Handle, nullptr, nullptr, nullptr, nullptr);
        const size_t result = iconv(FIconv->Handle, &inPointer, &inLeft, &outPointer, &outLeft);
        // EINVAL is iconv's sign for input that ends inside a sequence. Any other failure marks
        // the single byte as undefined.
        if (result == static_cast<size_t>(-1) && errno == EINVAL) {
            FSingleByte = false; // the byte starts a sequence of several
            // The table stays partly filled, which does no harm as Decode does not read it once
            // FSingleByte is false.
            return;
        }
        if (result == static_cast<size_t>(-1))
            FByteTable[value] = std::string(Replacement);
        else
            FByteTable[value].assign(out, static_cast<size_t>(outPointer - out));
    }
}

std::string TTextDecoder::Decode(std::string_view bytes) const
{
    if (!FSingleByte)
        return DecodeMultiByte(bytes);
    std::string text;
    // One byte per character is a starting size; letters outside ASCII take more, and the string
    // grows.
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += FByteTable[static_cast<unsigned char>(c)];
    return text;
}

std::string TTextDecoder::DecodeMultiByte(std::string_view bytes) const
{
    std::string text;
    std::string buffer(4 * bytes.size() + 16, '\0');
    char* inPointer = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    iconv(FIconv->Handle, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        size_t outLeft = buffer.size();
        const size_t result = iconv(FIconv->Handle, &inPointer, &inLeft, &outPointer, &outLeft);
        // Appended before the error is looked at, because iconv may have converted part of the
        // input before it stopped. With E2BIG the loop simply goes on with an emptied buffer.
        text.append(buffer.data(), static_cast<size_t>(outPointer - buffer.data()));
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            text += Replacement; // undefined or cut-off sequence: skip one byte
            // Skipping a single byte lets a valid character right after the bad byte still be
            // read.
            ++inPointer;
            --inLeft;
            iconv(FIconv->Handle, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return text;
}

} // namespace tabscribe::dbase
