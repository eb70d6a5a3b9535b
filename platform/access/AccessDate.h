#pragma once
// Access keeps a Date/Time as a double: the whole part counts days from
// 1899-12-30, the fraction is the time of day. Before 1899-12-30 the whole
// part is negative while the fraction still counts forward from midnight
// (-1.25 is 1899-12-29 06:00), as Access itself reads it. Access allows
// the years 100 to 9999.

#include "platform/DateTime.h"

namespace tabscribe {

// The date and time a stored value means, to the millisecond. Throws
// EConvertError for a value outside 100-01-01 .. 9999-12-31 23:59:59.999
// or one that is no number.
TDateTime DecodeAccessDateTime(double stored);

} // namespace tabscribe
