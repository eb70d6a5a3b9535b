/*
 * Turns three ways of naming a code page into one set of names. A language driver byte is looked
 * up in a table, a language driver name is judged by its first characters, and free text goes
 * through CodePageOfCpgText, which evens out the spelling, tries whole names, cuts off one prefix
 * and reads the rest as an ISO part or a number. Whatever is not recognised gives an empty string
 * and no exception.
 */
#include "platform/dbase/CodePages.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tabscribe::dbase {

namespace {

struct TLanguageDriver {
    uint8_t Id;
    const char* CodePage;
};

// Language driver bytes as dBase IV, FoxPro and Visual FoxPro write them.
// 0x68 (Kamenicky) and 0x98 (Greek Macintosh) have no iconv conversion and
// are left to the alias's code page.
constexpr TLanguageDriver LanguageDrivers[] = {
    {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"}, {0x04, "MACINTOSH"},    {0x08, "CP865"},
    {0x09, "CP437"},  {0x0A, "CP850"},  {0x0B, "CP437"},  {0x0D, "CP437"},        {0x0E, "CP850"},
    {0x0F, "CP437"},  {0x10, "CP850"},  {0x11, "CP437"},  {0x12, "CP850"},        {0x13, "CP932"},
    {0x14, "CP850"},  {0x15, "CP437"},  {0x16, "CP850"},  {0x17, "CP865"},        {0x18, "CP437"},
    {0x19, "CP437"},  {0x1A, "CP850"},  {0x1B, "CP437"},  {0x1C, "CP863"},        {0x1D, "CP850"},
    {0x1F, "CP852"},  {0x22, "CP852"},  {0x23, "CP852"},  {0x24, "CP860"},        {0x25, "CP850"},
    {0x26, "CP866"},  {0x37, "CP850"},  {0x40, "CP852"},  {0x4D, "CP936"},        {0x4E, "CP949"},
    {0x4F, "CP950"},  {0x50, "CP874"},  {0x57, "CP1252"}, {0x58, "CP1252"},       {0x59, "CP1252"},
    {0x64, "CP852"},  {0x65, "CP866"},  {0x66, "CP865"},  {0x67, "CP861"},        {0x69, "MAZOVIA"},
    {0x6A, "CP737"},  {0x6B, "CP857"},  {0x6C, "CP863"},  {0x78, "CP950"},        {0x79, "CP949"},
    {0x7A, "CP936"},  {0x7B, "CP932"},  {0x7C, "CP874"},  {0x7D, "CP1255"},       {0x7E, "CP1256"},
    {0x86, "CP737"},  {0x87, "CP852"},  {0x88, "CP857"},  {0x96, "MAC-CYRILLIC"}, {0x97, "MAC-CENTRALEUROPE"},
    {0xC8, "CP1250"}, {0xC9, "CP1251"}, {0xCA, "CP1254"}, {0xCB, "CP1253"},       {0xCC, "CP1257"},
};

// Code pages named by their number alone, as in "ANSI 1251" or "866".
std::string CodePageOfNumber(int number)
{
    constexpr int dosAndAsian[]
        = {437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866, 869, 874, 932, 936, 949, 950};
    if (number >= 1250 && number <= 1258)
        return "CP" + std::to_string(number);
    if (std::find(std::begin(dosAndAsian), std::end(dosAndAsian), number) != std::end(dosAndAsian))
        return "CP" + std::to_string(number);
    // The ISO 8859 parts 1 to 9 are numbered from 28591, so 28592 becomes "ISO-8859-2".
    if (number >= 28591 && number <= 28599)
        return "ISO-8859-" + std::to_string(number - 28590);
    // Parts 13 and 15 of ISO 8859 lie outside the range above and need cases of their own, as do
    // the numbers that follow no pattern.
    switch (number) {
    case 65001:
        return "UTF-8";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    case 10000:
        return "MACINTOSH";
    default:
        return {};
    }
}

// The number of "8859-N" (N from 1 to 16, there is no 12), or 0.
int IsoPart(std::string_view digits)
{
    int part = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), part);
    // from_chars stops at the first character that is no digit, so the end has to be reached for
    // "1X" to be refused. Empty text comes back as an error and gives 0 as well.
    if (error != std::errc() || end != digits.data() + digits.size() || part < 1 || part > 16 || part == 12)
        return 0;
    return part;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string CodePageOfCpgText(std::string_view text)
{
    // A UTF-8 byte order mark would otherwise stay in front of the name and keep every comparison
    // below from matching.
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Letter case, blanks, hyphens and underscores do not matter: "Windows-1252",
    // "ANSI 1252" and "cp_1252" are read alike.
    std::string name;
    // isspace also counts carriage return and line feed, which drops a final line break. The cast
    // is needed because isspace is undefined for negative char values.
    for (const char c : UpperCaseAtoZ(std::string(text)))
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            name += c;
    static const std::pair<std::string_view, std::string_view> names[] = {
        {"UTF8", "UTF-8"},  {"KOI8R", "KOI8-R"},      {"KOI8U", "KOI8-U"},       {"BIG5", "BIG5"},
        {"GBK", "CP936"},   {"GB2312", "CP936"},      {"SHIFTJIS", "CP932"},     {"SJIS", "CP932"},
        {"EUCKR", "CP949"}, {"LATIN1", "ISO-8859-1"}, {"MACROMAN", "MACINTOSH"}, {"MACINTOSH", "MACINTOSH"},
    };
    for (const auto& [spelling, codePage] : names)
        if (name == spelling)
            return std::string(codePage);
    // The first match ends the loop, so "WINDOWS" has to stand ahead of "WIN": the other way
    // round, "WINDOWS1252" would leave "DOWS1252", which is no number.
    for (const std::string_view prefix : {"WINDOWS", "CODEPAGE", "ANSI", "WIN", "ISO", "IBM", "OEM", "DOS", "CP", "MS"})
        if (StartsWith(name, prefix)) {
            name.erase(0, prefix.size());
            break;
        }
    // Tested before the text is read as a number, so "ISO-8859-1", by now "88591", is taken as
    // part 1 and not as the number 88591. A bare "8859" has no part and gives an empty result.
    if (StartsWith(name, "8859")) {
        const int part = IsoPart(std::string_view(name).substr(4));
        return part == 0 ? std::string() : "ISO-8859-" + std::to_string(part);
    }
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The rest must be a number to its last character: "1252X" is refused, and so is a prefix with
    // nothing behind it.
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return {};
    return CodePageOfNumber(number);
}

std::string CodePageOfLanguageDriver(uint8_t languageDriver)
{
    // Each Id stands in the table once, so the first match is the only one.
    for (const TLanguageDriver& driver : LanguageDrivers)
        if (driver.Id == languageDriver)
            return driver.CodePage;
    return {};
}

std::string CodePageOfLanguageDriverName(std::string_view name)
{
    // "DB" + a DOS code page number ("DB437US0", "DB850DE0"), or a Windows
    // ANSI driver ("DBWINUS0", "DBWINWE0").
    if (name.size() >= 5 && name.substr(0, 5) == "DBWIN")
        return "CP1252";
    // The size is tested first because the characters up to name[4] are read directly. "DB850DE0"
    // gives "CP850".
    if (name.size() >= 5 && name.substr(0, 2) == "DB" && std::isdigit(static_cast<unsigned char>(name[2]))
        && std::isdigit(static_cast<unsigned char>(name[3])) && std::isdigit(static_cast<unsigned char>(name[4])))
        return "CP" + std::string(name.substr(2, 3));
    return {};
}

} // namespace tabscribe::dbase
