#pragma once
// The production index (.MDX) of a dBase IV or 7 table: one tag per index,
// each with a name, a key expression and the unique and descending flags.

#include "platform/Driver.h"
#include "platform/bytes/ByteFile.h"
#include "platform/dbase/RecordDecoder.h"
#include "platform/bytes/CodePage.h"

#include <vector>

namespace tabscribe::dbase {

std::vector<TIndexDef> ReadMdxTags(const bytes::TByteView& mdx, const bytes::TCodePageDecoder& decoder,
                                   const std::vector<TColumn>& columns);

} // namespace tabscribe::dbase
