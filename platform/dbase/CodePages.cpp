#include "platform/dbase/CodePages.h"

#include <cctype>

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

} // namespace

std::string CodePageOfLanguageDriver(uint8_t languageDriver)
{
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
    if (name.size() >= 5 && name.substr(0, 2) == "DB" && std::isdigit(static_cast<unsigned char>(name[2]))
        && std::isdigit(static_cast<unsigned char>(name[3])) && std::isdigit(static_cast<unsigned char>(name[4])))
        return "CP" + std::string(name.substr(2, 3));
    return {};
}

} // namespace tabscribe::dbase
