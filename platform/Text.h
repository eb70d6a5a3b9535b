#pragma once
// Text helpers. All texts are UTF-8.

#include <string>
#include <string_view>

namespace tabscribe {

// Capitalises the letters a to z only; every other byte stays as it is.
std::string UpperCaseAtoZ(std::string_view text);

// True when the texts are equal without regard to letter case, for every
// letter of Unicode (simple case folding); nothing is trimmed.
bool SameText(std::string_view a, std::string_view b);

// Upper-cases every letter (Unicode simple mapping); invalid UTF-8 bytes stay.
std::string UpperCaseUnicode(std::string_view text);

} // namespace tabscribe
