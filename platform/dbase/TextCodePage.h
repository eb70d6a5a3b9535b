#pragma once
// Which code page a dBase table's texts are read in, and why, for the run
// report (TTextSource):
//   1. the alias's CODEPAGE when it ends in "!" ("CP850!"), whatever else
//      names one;
//   2. the code page the header names (language driver byte or name,
//      CodePages.h);
//   3. the one the .cpg file beside the table names (shapefile tools write
//      it); a .cpg that cannot be read, names none known or names another
//      than the header is remarked on;
//   4. the alias's CODEPAGE;
//   5. UTF-8 when a sample of the texts (field names and the character
//      fields of the first records) is UTF-8;
//   6. CP1252, unless the sample shows that the texts are in CP850, CP866
//      or CP1251 (platform/bytes/CodePageGuess.h).

#include "platform/Driver.h"
#include "platform/TableFileOptions.h"
#include "platform/bytes/ByteView.h"
#include "platform/dbase/DbaseHeader.h"
#include "platform/dbase/DbaseSources.h"
#include "platform/dbase/FieldDescriptors.h"

#include <optional>

namespace tabscribe::dbase {

TTextSource ChooseCodePage(const bytes::TByteView& data, const TDbaseHeader& header, const TFieldLayout& layout,
                           const TTableFileOptions& options, const std::optional<TCodePageFile>& cpg);

} // namespace tabscribe::dbase
