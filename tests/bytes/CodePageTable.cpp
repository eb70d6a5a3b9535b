#include "tests/bytes/CodePageTable.h"

#include "platform/Errors.h"
#include "platform/Utf8.h"
#include "platform/bytes/CodePage.h"

#include <cstdint>
#include <cstdio>

namespace tabscribe::test {

namespace {

// Pads with zeros to the given number of digits but never shortens: Hex(0x1F600, 4) gives five
// digits. An unsigned of 32 bits needs at most eight, so the buffer has room.
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// "00C7", "05E9+05BC", with "!" when the decoder counted a stand-in.
std::string CodePoints(const std::string& text, bool standIn)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        if (!out.empty())
            out += '+';
        // DecodeUtf8 moves pos past the character it reads, which is what ends this loop.
        // Malformed text ends the output with "BAD".
        const std::optional<char32_t> code = DecodeUtf8(text, pos);
        if (!code)
            return out + "BAD";
        out += Hex(static_cast<unsigned>(*code), 4);
    }
    return standIn ? out + "!" : out;
}

std::string HexBytes(const std::string& bytes)
{
    std::string out;
    // Each char goes through unsigned char first. Where char is signed, the byte FF would
    // otherwise widen to FFFFFFFF.
    for (const char c : bytes)
        out += Hex(static_cast<unsigned char>(c), 2);
    return out;
}

// FNV-1a, 64 bits.
class THash {
public:
    void Add(const std::string& text)
    {
        for (const char c : text) {
            FValue ^= static_cast<unsigned char>(c);
            FValue *= 0x100000001B3u;
        }
        // The byte FF occurs neither in UTF-8 nor in hex digits, so it marks the boundary clearly:
        // "ab", "c" and "a", "bc" hash differently.
        FValue ^= 0xFF; // ends the text
        FValue *= 0x100000001B3u;
    }
    // Hex takes an unsigned, so the 64 bits are printed as two halves of eight digits, the high
    // one first.
    std::string Text() const { return Hex(static_cast<unsigned>(FValue >> 32), 8) + Hex(static_cast<unsigned>(FValue), 8); }

private:
    uint64_t FValue = 0xCBF29CE484222325u;
};

} // namespace

const std::vector<std::string>& NamedCodePages()
{
    static const std::vector<std::string> names = {
        "CP437",        "CP737",        "CP775",        "CP850",        "CP852",        "CP855",
        "CP857",        "CP858",        "CP860",        "CP861",        "CP862",        "CP863",
        "CP864",        "CP865",        "CP866",        "CP869",        "CP874",        "CP1250",
        "CP1251",       "CP1252",       "CP1253",       "CP1254",       "CP1255",       "CP1256",
        "CP1257",       "CP1258",       "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",
        "ISO-8859-5",   "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-10",
        "ISO-8859-11",  "ISO-8859-13",  "ISO-8859-14",  "ISO-8859-15",  "ISO-8859-16",  "KOI8-R",
        "KOI8-U",       "MACINTOSH",    "MAC-CYRILLIC", "MAC-CENTRALEUROPE", "MAZOVIA", "IBM037",
        "CP932",        "CP936",        "CP949",        "CP950",        "BIG5",         "UTF-8",
    };
    return names;
}

std::vector<std::string> CodePageTableLines(const std::string& codePage, bool full)
{
    const bytes::TCodePageDecoder decoder(codePage);
    std::vector<std::string> lines;
    std::vector<unsigned> leads;
    for (unsigned row = 0; row < 256; row += 16) {
        std::string line = codePage + " " + Hex(row, 2) + ":";
        for (unsigned b = row; b < row + 16; ++b) {
            const uint64_t before = decoder.UndefinedBytes();
            const std::string text = decoder.Decode(std::string(1, static_cast<char>(b)));
            const bool standIn = decoder.UndefinedBytes() != before;
            line += " " + CodePoints(text, standIn);
            if (standIn && !decoder.IsSingleByte())
                leads.push_back(b);
        }
        lines.push_back(line);
    }
    if (decoder.IsSingleByte())
        return lines;
    const bytes::TCodePageEncoder encoder(codePage);
    for (const unsigned lead : leads) {
        THash hash;
        uint64_t standIns = 0;
        for (unsigned trail = 0; trail < 256; ++trail) {
            // The braces build a string of exactly two bytes, even when the second is NUL.
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const uint64_t before = decoder.UndefinedBytes();
            const std::string text = decoder.Decode(pair);
            const uint64_t pairStandIns = decoder.UndefinedBytes() - before;
            standIns += pairStandIns;
            // The decoded text is encoded again to record the way back as well. A text the page
            // cannot express becomes "ERR" instead of ending the run.
            std::string encoded;
            try {
                encoded = HexBytes(encoder.Encode(text));
            } catch (const EDatabaseError&) {
                encoded = "ERR";
            }
            // The full form adds a line for each pair, which shows where two differing hashes
            // part; the summary line follows either way.
            if (full)
                lines.push_back(codePage + " " + HexBytes(pair) + ": " + CodePoints(text, false) + " "
                                + std::to_string(pairStandIns) + " =" + encoded);
            hash.Add(text);
            hash.Add(encoded);
        }
        lines.push_back(codePage + " lead " + Hex(lead, 2) + ": " + std::to_string(standIns) + " " + hash.Text());
    }
    return lines;
}

} // namespace tabscribe::test
