#pragma once
// What an index tag of a .MDX or .CDX file becomes: a key expression that
// is exactly one field name gives an index on that field; any other
// expression ("UPPER(NAME)", "LAST+FIRST") gives an expression index.

#include "platform/Driver.h"
#include "platform/dbase/RecordDecoder.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabscribe::dbase {

// `name` and `expression` are UTF-8 already.
// The text without the blanks at its ends.
std::string_view Trimmed(std::string_view text);

TIndexDef MakeIndexDef(const std::string& name, std::string_view expression, TIndexOptions options,
                       const std::vector<TColumn>& columns);

} // namespace tabscribe::dbase
