#pragma once
// Names stored in fixed-size slots of dBase headers and index files.

#include <string_view>

namespace tabscribe::dbase {

// The text of a fixed-size name slot: up to the first NUL, without trailing blanks.
inline std::string_view NameInSlot(std::string_view slot)
{
    const size_t nul = slot.find('\0');
    std::string_view name = slot.substr(0, nul);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return name;
}

} // namespace tabscribe::dbase
