#pragma once
// A Clipper or Harbour index (.NTX): one index per file, found beside the
// table by its name (the table's stem and any more letters, "test2age.ntx"
// beside "test2.dbf"), and named after the file's stem. Its header gives the
// key expression, the unique flag and the descending flag.

#include "platform/Driver.h"
#include "platform/bytes/ByteFile.h"
#include "platform/bytes/CodePage.h"
#include "platform/dbase/RecordDecoder.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabscribe::dbase {

// `name` is the index's name (the file's stem), `tableAlias` the table's
// stem: a key may name its fields as "TEST2->LAST". A key that is one field,
// or character fields joined by "+", gives an index on those fields; any
// other key gives an expression index whose LeftOut says why.
TIndexDef ReadNtxIndex(const bytes::TByteView& ntx, const std::string& name, std::string_view tableAlias,
                       const bytes::TCodePageDecoder& decoder, const std::vector<TColumn>& columns);

} // namespace tabscribe::dbase
