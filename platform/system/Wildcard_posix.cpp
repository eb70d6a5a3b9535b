/*
 * Leaves the matching to the C library's fnmatch; a mismatch and an error both give false.
 */
#include "platform/system/Wildcard.h"

#include <fnmatch.h>

namespace tabscribe::system {

bool MatchesWildcard(const std::string& pattern, const std::string& text)
{
    return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

} // namespace tabscribe::system
