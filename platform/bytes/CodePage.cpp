#include "platform/bytes/CodePage.h"

#include "platform/bytes/CodeConversion.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/Utf8.h"

#include <map>
#include <mutex>
#include <optional>

namespace tabscribe::bytes {

namespace {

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

// The stand-in candidates of byte b, in the order they are tried.
constexpr char32_t StandInBases[] = {0x0000, 0xF700, 0x10FF00};

} // namespace

namespace {

// The UTF-8 of `bytes` when they are one or more whole characters, nothing
// when they are not (undefined, or a sequence cut short: `cut` tells which).
std::optional<std::string> ConvertWhole(const TCodeConversion& conversion, std::string_view bytes, bool& cut)
{
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char out[32];
    char* outPointer = out;
    size_t outLeft = sizeof out;
    conversion.Reset();
    const TConvertStop stop = conversion.Convert(in, inLeft, outPointer, outLeft);
    cut = stop == TConvertStop::Cut;
    // Flush brings out a letter the conversion is holding back, as for CP1255; without it that
    // byte would seem to give empty text.
    if (stop != TConvertStop::Done || !conversion.Flush(outPointer, outLeft))
        return std::nullopt;
    return std::string(out, static_cast<size_t>(outPointer - out));
}

// Which stand-in candidates a code page gives as characters of its own.
class TCandidatesTaken {
public:
    void Note(std::string_view utf8)
    {
        size_t pos = 0;
        while (pos < utf8.size()) {
            const std::optional<char32_t> code = DecodeUtf8(utf8, pos);
            if (!code)
                return;
            for (size_t base = 0; base < std::size(StandInBases); ++base)
                if (*code >= StandInBases[base] && *code < StandInBases[base] + 256)
                    FTaken[base][*code - StandInBases[base]] = true;
        }
    }
    std::array<char32_t, 256> StandIns() const
    {
        std::array<char32_t, 256> standIns{};
        for (int b = 0; b < 256; ++b) {
            size_t base = 0;
            while (base + 1 < std::size(StandInBases) && FTaken[base][static_cast<size_t>(b)])
                ++base;
            standIns[static_cast<size_t>(b)] = StandInBases[base] + static_cast<char32_t>(b);
        }
        return standIns;
    }

private:
    std::array<std::array<bool, 256>, std::size(StandInBases)> FTaken{};
};

// Every character of one and two bytes a multi-byte code page has (65536
// conversions), so the stand-ins are chosen once per code page and process.
std::array<char32_t, 256> MultiByteStandIns(const TCodeConversion& conversion, const std::string& codePage)
{
    static std::mutex lock;
    static std::map<std::string, std::array<char32_t, 256>> known;
    // Held through the whole build, so a second thread wanting the same code page waits for the
    // result.
    const std::lock_guard guard(lock);
    if (const auto found = known.find(codePage); found != known.end())
        return found->second;
    TCandidatesTaken taken;
    for (int lead = 0; lead < 256; ++lead) {
        bool cut = false;
        const char single[1] = {static_cast<char>(lead)};
        if (const auto text = ConvertWhole(conversion, std::string_view(single, 1), cut))
            taken.Note(*text);
        // Trail bytes are tried only after a lead byte that was cut short; an undefined or
        // complete single byte starts no pair.
        for (int trail = 0; cut && trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            bool cutAgain = false;
            if (const auto text = ConvertWhole(conversion, std::string_view(pair, 2), cutAgain))
                taken.Note(*text);
        }
    }
    return known.emplace(codePage, taken.StandIns()).first->second;
}

// Expects the name in upper case. The Mazovia letters are laid over code page 437 by the decoder's
// constructor.
std::string ConversionName(const std::string& codePage)
{
    return codePage == "MAZOVIA" ? "CP437" : codePage;
}

} // namespace

TCodePageDecoder::TCodePageDecoder(const std::string& codePage) : FCodePage(UpperCaseAtoZ(codePage))
{
    FConversion = std::make_unique<TCodeConversion>("UTF-8", ConversionName(FCodePage), codePage);
    BuildByteTable();
    if (FCodePage == "MAZOVIA")
        for (const TMazoviaLetter& letter : MazoviaLetters) {
            FByteTable[letter.Byte].clear();
            AppendUtf8(FByteTable[letter.Byte], letter.Code);
        }
    ChooseStandIns();
    FAsciiToItself = MapsAsciiToItself();
}

TCodePageDecoder::~TCodePageDecoder() = default;

void TCodePageDecoder::BuildByteTable()
{
    for (int value = 0; value < 256; ++value) {
        bool cut = false;
        const char in[1] = {static_cast<char>(value)};
        const std::optional<std::string> text = ConvertWhole(*FConversion, std::string_view(in, 1), cut);
        // The table stays part filled when this returns; the multi-byte paths do not read it.
        if (cut) {
            FSingleByte = false; // the byte starts a sequence of several
            return;
        }
        FUndefined[static_cast<size_t>(value)] = !text;
        if (text)
            FByteTable[static_cast<size_t>(value)] = *text;
    }
}

void TCodePageDecoder::ChooseStandIns()
{
    if (!FSingleByte) {
        FStandIns = MultiByteStandIns(*FConversion, FCodePage);
        return;
    }
    TCandidatesTaken taken;
    for (size_t b = 0; b < 256; ++b)
        taken.Note(FByteTable[b]);
    FStandIns = taken.StandIns();
    for (size_t b = 0; b < 256; ++b)
        if (FUndefined[b])
            AppendUtf8(FByteTable[b], FStandIns[b]);
}

std::string TCodePageDecoder::Decode(std::string_view bytes) const
{
    if (!FSingleByte)
        return DecodeMultiByte(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += FByteTable[b];
        FUndefinedBytes += FUndefined[b] ? 1 : 0;
    }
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

// Collects the bits of all bytes without an early exit: 41 and C3 give C3, which is not below 80.
// Empty text counts as ASCII.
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
    FConversion->Reset();
    // Each turn empties the buffer into `text`, so a stop for lack of room just continues from
    // where the input stands.
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        size_t outLeft = buffer.size();
        const TConvertStop stop = FConversion->Convert(inPointer, inLeft, outPointer, outLeft);
        text.append(buffer.data(), static_cast<size_t>(outPointer - buffer.data()));
        if (stop == TConvertStop::Undefined || stop == TConvertStop::Cut) {
            // undefined or cut-off sequence: its first byte becomes a stand-in
            AppendUtf8(text, FStandIns[static_cast<unsigned char>(*inPointer)]);
            ++FUndefinedBytes;
            ++inPointer;
            --inLeft;
            FConversion->Reset();
        }
    }
    return text;
}

TCodePageEncoder::TCodePageEncoder(const std::string& codePage) : FCodePage(codePage)
{
    const TCodePageDecoder decoder(codePage);
    FSingleByte = decoder.IsSingleByte();
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        FStandIns.emplace(decoder.StandIn(byte), byte);
        if (!FSingleByte)
            continue;
        const std::string text = decoder.Decode(std::string_view(reinterpret_cast<const char*>(&byte), 1));
        size_t pos = 0;
        if (const std::optional<char32_t> code = DecodeUtf8(text, pos))
            FBytes.emplace(*code, byte);
    }
    if (!FSingleByte)
        FConversion = std::make_unique<TCodeConversion>(ConversionName(decoder.CodePage()), "UTF-8", codePage);
}

TCodePageEncoder::~TCodePageEncoder() = default;

std::string TCodePageEncoder::Encode(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    size_t runStart = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const std::optional<char32_t> code = DecodeUtf8(text, pos);
        if (!code)
            throw EDatabaseError("\"" + std::string(text) + "\" is no UTF-8 text");
        if (FSingleByte) {
            const auto found = FBytes.find(*code);
            const auto standIn = FStandIns.find(*code);
            if (found == FBytes.end() && standIn == FStandIns.end())
                throw EDatabaseError("\"" + std::string(text) + "\" cannot be written in code page " + FCodePage);
            out += static_cast<char>(found != FBytes.end() ? found->second : standIn->second);
        } else if (const auto standIn = FStandIns.find(*code); standIn != FStandIns.end()) {
            EncodeRun(text.substr(runStart, start - runStart), text, out);
            out += static_cast<char>(standIn->second);
            runStart = pos;
        }
    }
    if (!FSingleByte)
        EncodeRun(text.substr(runStart), text, out);
    return out;
}

// A stretch of text without stand-ins, through the conversion.
void TCodePageEncoder::EncodeRun(std::string_view run, std::string_view text, std::string& out) const
{
    if (run.empty())
        return;
    std::string buffer(run.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(run.data());
    size_t inLeft = run.size();
    char* outPointer = buffer.data();
    size_t outLeft = buffer.size();
    FConversion->Reset();
    // Running out of room counts as failure too, as there is no second round here. The message
    // quotes the whole text, not just the run.
    if (FConversion->Convert(in, inLeft, outPointer, outLeft) != TConvertStop::Done)
        throw EDatabaseError("\"" + std::string(text) + "\" cannot be written in code page " + FCodePage);
    out.append(buffer.data(), static_cast<size_t>(outPointer - buffer.data()));
}

// Builds an encoder, and a decoder within it, on every call, so for many texts in one code page a
// kept TCodePageEncoder saves the repeated table building.
std::string EncodeFromUtf8(const std::string& codePage, std::string_view text)
{
    return TCodePageEncoder(codePage).Encode(text);
}

} // namespace tabscribe::bytes
