#pragma once
// A failed run's message, completed with where the script it was writing
// was kept.

#include <string>

namespace tabscribe {

// Rethrows the exception being handled; when partialScript is not empty,
// a failure the user reads (EDatabaseError, EInOutError, EConvertError,
// EIniFileException) is thrown again as the same type with a sentence that
// names the kept file. Call only inside a catch block.
[[noreturn]] void RethrowNamingPartialScript(const std::string& partialScript);

} // namespace tabscribe
