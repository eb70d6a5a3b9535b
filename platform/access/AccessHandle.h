#pragma once
// RAII owners of libmdb's file handle and table definitions.

#include "platform/access/Mdb.h"

#include <memory>
#include <string>

namespace tabscribe {

struct MdbHandleCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct MdbTableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TMdbFile = std::unique_ptr<MdbHandle, MdbHandleCloser>;
using TMdbTable = std::unique_ptr<MdbTableDef, MdbTableFreer>;

// Opens an Access file read-only and reads its catalog; throws
// EDatabaseError naming the file when it is missing or no Access file.
TMdbFile OpenAccessFile(const std::string& path);

// True for Jet 3 files (Access 97 and older), whose texts are in a code page
// rather than UCS-2.
bool IsJet3(const MdbHandle* mdb);

} // namespace tabscribe
