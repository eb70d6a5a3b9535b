#pragma once
// Which code page a table's text is in. The header's language driver byte
// (and, in dBase 7 tables, the language driver name) name it; the names
// returned are those iconv knows, plus "MAZOVIA", which bytes::TCodePageDecoder
// provides itself. An empty result means the table does not say.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::dbase {

// The code page of a language driver byte, or "" for 0 and unknown bytes.
std::string CodePageOfLanguageDriver(uint8_t languageDriver);

// The code page of a dBase 7 language driver name ("DB437US0", "DBWINUS0"), or "".
std::string CodePageOfLanguageDriverName(std::string_view name);

// The code page a .cpg file beside the table names, as shapefile tools write
// it: "ANSI 1250", "1251", "CP866", "Windows-1252", "UTF-8", "88591",
// "8859-1", "ISO-8859-15", "KOI8-R", ... (letter case, spaces and a final
// line break do not matter), or "" for a text that names none of them.
std::string CodePageOfCpgText(std::string_view text);

// The code page used when neither the table nor the alias names one, and
// the DOS code page its texts may turn out to be in instead
// (platform/bytes/CodePageGuess.h), ahead of the Cyrillic pair.
inline constexpr std::string_view FallbackCodePage = "CP1252";
inline constexpr std::string_view DosCodePage = "CP850";

} // namespace tabscribe::dbase
