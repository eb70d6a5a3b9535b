#pragma once
// The structural compound index (.CDX) of a FoxPro or Visual FoxPro table.
// Its first header roots a directory B-tree whose keys are the tag names
// and whose record numbers are the offsets of the tags' own headers.

#include "platform/Driver.h"
#include "platform/bytes/ByteFile.h"
#include "platform/dbase/RecordDecoder.h"
#include "platform/bytes/CodePage.h"

#include <vector>

namespace tabscribe::dbase {

std::vector<TIndexDef> ReadCdxTags(const bytes::TByteView& cdx, const bytes::TCodePageDecoder& decoder,
                                   const std::vector<TColumn>& columns);

} // namespace tabscribe::dbase
