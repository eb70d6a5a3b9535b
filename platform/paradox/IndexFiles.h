#pragma once
// Index definitions of a Paradox table: the primary key (the first N fields,
// N from the table header) and the secondary indexes in .Xnn files (one
// field; nn is the field number in hex; named after the field) and .XGn
// files (composite; the name is stored in the file).
//
// An index file has a .DB-style header. Its fields are the index fields,
// then the table's key fields and "Blk Num" (for an unkeyed table "Tup No",
// "Blk Num" and "Tup Offset"). After the field names come one 16-bit number
// per field (for an index field its field number in the table, 0x8000 set
// when descending), the sort order name and the index name. Header byte
// 0x55 holds 0x10 for descending and 0x20 for unique; bit 0 of byte 0x52 is
// set on case-insensitive indexes (seen in files, not in the public
// descriptions); file types 3 and 6 are indexes that are not maintained.

#include "platform/Driver.h"
#include "platform/bytes/ByteView.h"
#include "platform/bytes/CodePage.h"
#include "platform/paradox/Header.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tabscribe::paradox {

// The primary index, or nothing when the table has no key.
std::vector<TIndexDef> PrimaryIndexDefs(const TParadoxHeader& table, const std::vector<std::string>& fieldNames);

// The definition held by one secondary index file.
TIndexDef ReadSecondaryIndex(const bytes::TByteView& file, const TParadoxHeader& table,
                             const std::vector<std::string>& fieldNames, const bytes::TCodePageDecoder& codePage);

// The .Xnn and .XGn files of a .DB file's family (the files beside it with
// its stem), in the order .Xnn, .XGn (each by number); the extension is
// matched without regard to case.
std::vector<std::filesystem::path> SecondaryIndexFiles(const std::vector<std::filesystem::path>& family);

} // namespace tabscribe::paradox
