/*
 * Builds the dBase reader's error texts in one wording; the throwing function copies both views
 * into an owned string, so callers may pass temporaries.
 */
#include "platform/dbase/DbaseError.h"

#include "platform/Errors.h"

namespace tabscribe::dbase {

void ThrowDamaged(std::string_view file, std::string_view detail)
{
    throw EDatabaseError("Cannot read \"" + std::string(file) + "\": " + std::string(detail));
}

std::string RecordPlace(uint64_t recordNumber, uint64_t offset)
{
    return "record " + std::to_string(recordNumber) + " (offset " + std::to_string(offset) + ")";
}

} // namespace tabscribe::dbase
