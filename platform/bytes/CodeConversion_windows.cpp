#include "platform/bytes/CodeConversion.h"

#include "platform/Errors.h"
#include "platform/Utf8.h"

#include <windows.h>

#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tabscribe::bytes {

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF; // the byte or pair is undefined
constexpr char32_t kLeadByte = 0xFFFFFFFE;    // the byte starts a pair

// Code pages by the names the program gives them where the name carries no
// Windows number ("CP1252", "IBM037" and "WINDOWS-1252" do). A code page
// Windows lacks is the nearest one it has plus the changes below.
struct TNamedCodePage {
    std::string_view Name;
    UINT Number;
};
constexpr TNamedCodePage NamedCodePages[] = {
    {"MACINTOSH", 10000},   {"MAC-CYRILLIC", 10007}, {"MAC-CENTRALEUROPE", 10029}, {"KOI8-R", 20866},
    {"KOI8-U", 21866},      {"BIG5", 950},           {"CP858", 850},               {"ISO-8859-10", 28591},
    {"ISO-8859-11", 874},   {"ISO-8859-13", 28603},  {"ISO-8859-14", 28591},       {"ISO-8859-15", 28605},
    {"ISO-8859-16", 28591},
};

// Where glibc's iconv, which the Linux build decodes with, and Windows
// disagree, glibc's character wins, so that both builds write the same
// text, stand-ins and counts of undefined bytes. Measured with
// tests/bytes/code_page_table on both, over every byte and pair of bytes.
struct TByteChange {
    std::string_view CodePage;
    unsigned Byte;
    char32_t Character; // kNoCharacter: glibc leaves the byte undefined
};
constexpr TByteChange ByteChanges[] = {
#include "platform/bytes/CodePageChanges_windows.inc"
};

// The user-defined pairs of the double-byte code pages: Windows gives them
// Private Use characters, glibc leaves them undefined. These are all the
// pairs on which the two disagree (CP932's user-defined rows F0..F9 and
// CP950's own Private Use characters both give alike).
struct TUserDefinedRows {
    std::string_view CodePage;
    unsigned FirstLead;
    unsigned LastLead;
};
constexpr TUserDefinedRows UserDefinedRows[] = {
    {"CP936", 0xA1, 0xAF}, {"CP936", 0xD7, 0xD7}, {"CP936", 0xF8, 0xFE}, {"CP949", 0xC9, 0xC9},
    {"CP949", 0xFE, 0xFE}, {"CP950", 0x81, 0xA0}, {"CP950", 0xFA, 0xFE}, {"BIG5", 0x81, 0xA0},
    {"BIG5", 0xFA, 0xFE},
};

// Box-drawing characters CP950 has twice (A2A4..A2A7 and again in F9):
// glibc writes the first code, Windows the second.
struct TPreferredCode {
    std::string_view CodePage;
    char32_t Character;
    unsigned Pair;
};
constexpr TPreferredCode PreferredCodes[] = {
    {"CP950", 0x2550, 0xA2A4}, {"CP950", 0x255E, 0xA2A5}, {"CP950", 0x256A, 0xA2A6}, {"CP950", 0x2561, 0xA2A7},
    {"BIG5", 0x2550, 0xA2A4},  {"BIG5", 0x255E, 0xA2A5},  {"BIG5", 0x256A, 0xA2A6},  {"BIG5", 0x2561, 0xA2A7},
};

bool IsPrivateUse(char32_t character)
{
    return character >= 0xE000 && character <= 0xF8FF;
}

std::optional<UINT> NumberAfter(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    name.remove_prefix(prefix.size());
    UINT number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return number;
}

std::optional<UINT> WindowsCodePage(std::string_view name)
{
    for (const TNamedCodePage& named : NamedCodePages)
        if (named.Name == name)
            return named.Number;
    for (const std::string_view prefix : {"CP", "IBM", "WINDOWS-"})
        if (const std::optional<UINT> number = NumberAfter(name, prefix))
            return number;
    if (const std::optional<UINT> part = NumberAfter(name, "ISO-8859-"); part && *part >= 1 && *part <= 9)
        return 28590 + *part;
    return std::nullopt;
}

// The character of one byte or pair as Windows decodes it.
char32_t WindowsCharacter(UINT codePage, const char* bytes, int length)
{
    wchar_t wide[4];
    const int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, wide, 4);
    if (count == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF))
        return wide[0];
    if (count == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00 && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) + (wide[1] - 0xDC00);
    return kNoCharacter;
}

// One code page's characters, glibc's changes made, both ways.
struct TCodePageTable {
    std::array<char32_t, 256> Bytes{};
    std::vector<char32_t> Pairs; // lead * 256 + trail; empty in a single-byte code page
    std::unordered_map<char32_t, std::string> Codes;
};

void FillCodes(TCodePageTable& table, UINT number)
{
    std::unordered_set<char32_t> several;
    const auto note = [&](char32_t character, std::string code) {
        if (character != kNoCharacter && character != kLeadByte && !table.Codes.emplace(character, code).second)
            several.insert(character);
    };
    for (unsigned b = 0; b < 256; ++b)
        note(table.Bytes[b], std::string(1, static_cast<char>(b)));
    for (size_t code = 0; code < table.Pairs.size(); ++code)
        if (table.Bytes[code >> 8] == kLeadByte)
            note(table.Pairs[code], std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
    // A character with two codes (CP932's NEC and IBM copies of a kanji)
    // takes the one Windows writes, as glibc does.
    for (const char32_t character : several) {
        std::string utf8;
        AppendUtf8(utf8, character);
        wchar_t wide[2];
        const int wideCount = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide, 2);
        char code[4];
        BOOL usedDefault = FALSE;
        const int length
            = WideCharToMultiByte(number, WC_NO_BEST_FIT_CHARS, wide, wideCount, code, 4, nullptr, &usedDefault);
        if (length < 1 || length > 2 || usedDefault)
            continue;
        const char32_t back = length == 1
            ? table.Bytes[static_cast<unsigned char>(code[0])]
            : table.Pairs[static_cast<unsigned char>(code[0]) * 256u + static_cast<unsigned char>(code[1])];
        if (back == character)
            table.Codes[character] = std::string(code, static_cast<size_t>(length));
    }
}

std::unique_ptr<TCodePageTable> BuildTable(std::string_view name, UINT number)
{
    if (!IsValidCodePage(number))
        return nullptr;
    CPINFO info{};
    GetCPInfo(number, &info);
    auto table = std::make_unique<TCodePageTable>();
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        table->Bytes[b] = info.MaxCharSize > 1 && IsDBCSLeadByteEx(number, static_cast<BYTE>(b))
            ? kLeadByte
            : WindowsCharacter(number, &byte, 1);
    }
    if (info.MaxCharSize > 1) {
        table->Pairs.assign(65536, kNoCharacter);
        for (unsigned lead = 0; lead < 256; ++lead)
            for (unsigned trail = 0; lead < 256 && table->Bytes[lead] == kLeadByte && trail < 256; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                table->Pairs[lead * 256 + trail] = WindowsCharacter(number, pair, 2);
            }
    }
    for (const TByteChange& change : ByteChanges)
        if (change.CodePage == name)
            table->Bytes[change.Byte] = change.Character;
    for (const TUserDefinedRows& rows : UserDefinedRows)
        for (unsigned lead = rows.FirstLead; rows.CodePage == name && lead <= rows.LastLead; ++lead)
            for (unsigned trail = 0; trail < 256 && !table->Pairs.empty(); ++trail)
                if (IsPrivateUse(table->Pairs[lead * 256 + trail]))
                    table->Pairs[lead * 256 + trail] = kNoCharacter;
    FillCodes(*table, number);
    for (const TPreferredCode& preferred : PreferredCodes)
        if (preferred.CodePage == name)
            table->Codes[preferred.Character] = std::string{static_cast<char>(preferred.Pair >> 8),
                                                            static_cast<char>(preferred.Pair & 0xFF)};
    return table;
}

// Each code page's table, built once per process.
const TCodePageTable* TableOf(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<TCodePageTable>> tables;
    const std::lock_guard guard(lock);
    if (const auto found = tables.find(name); found != tables.end())
        return found->second.get();
    const std::optional<UINT> number = WindowsCodePage(name);
    std::unique_ptr<TCodePageTable> table = number ? BuildTable(name, *number) : nullptr;
    if (!table)
        return nullptr;
    return tables.emplace(name, std::move(table)).first->second.get();
}

// True when `bytes` are the start of a UTF-8 sequence that goes on past
// them (the lead byte and the continuation bytes it allows so far).
bool IsCutUtf8(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || bytes.size() >= length)
        return false;
    for (size_t i = 1; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        unsigned char low = 0x80, high = 0xBF;
        if (i == 1 && lead == 0xE0)
            low = 0xA0;
        else if (i == 1 && lead == 0xED)
            high = 0x9F;
        else if (i == 1 && lead == 0xF0)
            low = 0x90;
        else if (i == 1 && lead == 0xF4)
            high = 0x8F;
        if (b < low || b > high)
            return false;
    }
    return true;
}

bool Put(std::string_view text, char*& out, size_t& outLeft)
{
    if (text.size() > outLeft)
        return false;
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    outLeft -= text.size();
    return true;
}

} // namespace

// Windows decodes through a table of its own answers with glibc's changes
// made; UTF-8 itself goes through platform/Utf8.h.
struct TCodeConversion::TState {
    bool ToUtf8 = true;
    const TCodePageTable* Table = nullptr; // null: UTF-8 on both sides

    TConvertStop Decode(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const;
    TConvertStop Encode(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const;
};

TCodeConversion::TCodeConversion(const std::string& to, const std::string& from, const std::string& shownName)
    : FState(std::make_unique<TState>())
{
    FState->ToUtf8 = to == "UTF-8";
    const std::string& codePage = FState->ToUtf8 ? from : to;
    if (codePage != "UTF-8") {
        FState->Table = TableOf(codePage);
        if (!FState->Table)
            throw EDatabaseError("the code page \"" + shownName + "\" is not known");
    }
}

TCodeConversion::~TCodeConversion() = default;

void TCodeConversion::Reset() const {}

bool TCodeConversion::Flush(char*&, size_t&) const
{
    return true;
}

TConvertStop TCodeConversion::Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const
{
    return FState->ToUtf8 ? FState->Decode(in, inLeft, out, outLeft) : FState->Encode(in, inLeft, out, outLeft);
}

TConvertStop TCodeConversion::TState::Decode(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const
{
    while (inLeft > 0) {
        size_t length = 1;
        char32_t character = 0;
        if (!Table) {
            size_t pos = 0;
            const std::string_view rest(in, inLeft);
            if (!DecodeUtf8(rest, pos))
                return IsCutUtf8(rest) ? TConvertStop::Cut : TConvertStop::Undefined;
            if (!Put(rest.substr(0, pos), out, outLeft))
                return TConvertStop::Full;
            in += pos;
            inLeft -= pos;
            continue;
        }
        character = Table->Bytes[static_cast<unsigned char>(in[0])];
        if (character == kLeadByte) {
            if (inLeft < 2)
                return TConvertStop::Cut;
            character = Table->Pairs[static_cast<unsigned char>(in[0]) * 256u + static_cast<unsigned char>(in[1])];
            length = 2;
        }
        if (character == kNoCharacter)
            return TConvertStop::Undefined;
        std::string utf8;
        AppendUtf8(utf8, character);
        if (!Put(utf8, out, outLeft))
            return TConvertStop::Full;
        in += length;
        inLeft -= length;
    }
    return TConvertStop::Done;
}

TConvertStop TCodeConversion::TState::Encode(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const
{
    while (inLeft > 0) {
        size_t pos = 0;
        const std::string_view rest(in, inLeft);
        const std::optional<char32_t> character = DecodeUtf8(rest, pos);
        if (!character)
            return IsCutUtf8(rest) ? TConvertStop::Cut : TConvertStop::Undefined;
        std::string_view code = rest.substr(0, pos);
        if (Table) {
            const auto found = Table->Codes.find(*character);
            if (found == Table->Codes.end())
                return TConvertStop::Undefined;
            code = found->second;
        }
        if (!Put(code, out, outLeft))
            return TConvertStop::Full;
        in += pos;
        inLeft -= pos;
    }
    return TConvertStop::Done;
}

} // namespace tabscribe::bytes
