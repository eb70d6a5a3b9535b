#pragma once
// Windows' date and time pictures (GetLocaleInfoEx's LOCALE_SSHORTDATE
// "dd.MM.yyyy", LOCALE_STIMEFORMAT "h:mm:ss tt") in the strftime notation
// of TLocaleTexts, so that Windows' regional settings take the same way
// into TRegionalSettings as the C library's.

#include <string>
#include <string_view>

namespace tabscribe {

// d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg, h hh H HH, m mm, s ss,
// t tt become %-d %d %a %A, %-m %m %b %B, %y %y %Y, %EC, %-I %I %-H %H,
// %-M %M, %-S %S, %p; text in single quotes ('' is a quote) and every
// other character stay as they are ("%" becomes "%%").
std::string StrftimeFromWindowsPicture(std::string_view picture);

} // namespace tabscribe
