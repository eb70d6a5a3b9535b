#include "platform/bytes/CodePage.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <iconv.h>

namespace tabscribe::bytes {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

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

constexpr size_t kFailed = static_cast<size_t>(-1);

} // namespace

// Owns one iconv conversion.
class TIconvHandle {
public:
    TIconvHandle(const std::string& to, const std::string& from, const std::string& shownName)
        : FHandle(iconv_open(to.c_str(), from.c_str()))
    {
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw EDatabaseError("the code page \"" + shownName + "\" is not known");
    }
    ~TIconvHandle() { iconv_close(FHandle); }
    TIconvHandle(const TIconvHandle&) = delete;
    TIconvHandle& operator=(const TIconvHandle&) = delete;

    void Reset() const { iconv(FHandle, nullptr, nullptr, nullptr, nullptr); }
    // One step of iconv(3): converts what fits, returns its result.
    size_t Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const
    {
        return iconv(FHandle, &in, &inLeft, &out, &outLeft);
    }

private:
    iconv_t FHandle;
};

TCodePageDecoder::TCodePageDecoder(const std::string& codePage) : FCodePage(UpperCaseAtoZ(codePage))
{
    const bool mazovia = FCodePage == "MAZOVIA";
    FIconv = std::make_unique<TIconvHandle>("UTF-8", mazovia ? "CP437" : FCodePage, codePage);
    BuildByteTable();
    if (mazovia)
        for (const TMazoviaLetter& letter : MazoviaLetters) {
            FByteTable[letter.Byte].clear();
            AppendUtf8(FByteTable[letter.Byte], letter.Code);
        }
    FAsciiToItself = MapsAsciiToItself();
}

TCodePageDecoder::~TCodePageDecoder() = default;

void TCodePageDecoder::BuildByteTable()
{
    for (int value = 0; value < 256; ++value) {
        char in = static_cast<char>(value);
        char out[16];
        char* inPointer = &in;
        size_t inLeft = 1;
        char* outPointer = out;
        size_t outLeft = sizeof out;
        FIconv->Reset();
        const size_t result = FIconv->Convert(inPointer, inLeft, outPointer, outLeft);
        if (result == kFailed && errno == EINVAL) {
            FSingleByte = false; // the byte starts a sequence of several
            return;
        }
        if (result == kFailed)
            FByteTable[value] = std::string(Replacement);
        else
            FByteTable[value].assign(out, static_cast<size_t>(outPointer - out));
    }
}

std::string TCodePageDecoder::Decode(std::string_view bytes) const
{
    if (!FSingleByte)
        return DecodeMultiByte(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += FByteTable[static_cast<unsigned char>(c)];
    return text;
}

// The ASCII fast path: most stored texts are plain ASCII, and in nearly
// every code page those bytes are the same characters in UTF-8, so such a
// text is copied as it stands. Any other text takes the general path.
bool TCodePageDecoder::MapsAsciiToItself() const
{
    if (!FSingleByte)
        return false;
    for (int value = 0; value < 0x80; ++value)
        if (FByteTable[value].size() != 1 || FByteTable[value][0] != static_cast<char>(value))
            return false;
    return true;
}

namespace {

bool IsAscii(std::string_view bytes)
{
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

} // namespace

void TCodePageDecoder::DecodeInto(std::string_view bytes, std::string& text) const
{
    if (FAsciiToItself && IsAscii(bytes)) {
        text.assign(bytes);
        return;
    }
    text = Decode(bytes);
}

std::string TCodePageDecoder::DecodeMultiByte(std::string_view bytes) const
{
    std::string text;
    std::string buffer(4 * bytes.size() + 16, '\0');
    char* inPointer = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    FIconv->Reset();
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        size_t outLeft = buffer.size();
        const size_t result = FIconv->Convert(inPointer, inLeft, outPointer, outLeft);
        text.append(buffer.data(), static_cast<size_t>(outPointer - buffer.data()));
        if (result == kFailed && errno != E2BIG) {
            text += Replacement; // undefined or cut-off sequence: skip one byte
            ++inPointer;
            --inLeft;
            FIconv->Reset();
        }
    }
    return text;
}

std::string EncodeFromUtf8(const std::string& codePage, std::string_view text)
{
    const TIconvHandle converter(codePage, "UTF-8", codePage);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPointer = out.data();
    size_t outLeft = out.size();
    if (converter.Convert(in, inLeft, outPointer, outLeft) == kFailed)
        throw EDatabaseError("\"" + std::string(text) + "\" cannot be written in code page " + codePage);
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace tabscribe::bytes
