#pragma once
// The production index (.MDX) of a dBase IV or 7 table: one tag per index,
// each with a name, a key expression and the unique and descending flags.

#include "platform/Driver.h"
#include "platform/dbase/ByteSource.h"
#include "platform/dbase/RecordDecoder.h"
#include "platform/dbase/TextDecoder.h"

#include <vector>

namespace tabscribe::dbase {

std::vector<TIndexDef> ReadMdxTags(const TByteSource& mdx, const TTextDecoder& decoder,
                                   const std::vector<TColumn>& columns);

} // namespace tabscribe::dbase
