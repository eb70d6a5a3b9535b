/*
 * Opens an Access file through libmdb with its table catalog loaded, and tells the Jet 3 format
 * from later ones.
 */
#include "platform/access/AccessHandle.h"

#include "platform/Errors.h"

#include <filesystem>

namespace tabscribe {

TMdbFile OpenAccessFile(const std::string& path)
{
    if (path.empty())
        throw EDatabaseError("no PATH given for the Access file");
    // Checked first so that a missing file gets its own message, not the one for a wrong format.
    if (!std::filesystem::is_regular_file(path))
        throw EDatabaseError("Access file not found: " + path);
    TMdbFile mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!mdb)
        throw EDatabaseError("Cannot open " + path + ": not an Access (.mdb or .accdb) file");
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw EDatabaseError("Cannot read the table catalog of " + path);
    return mdb;
}

bool IsJet3(const MdbHandle* mdb)
{
    return mdb->f->jet_version == MDB_VER_JET3;
}

} // namespace tabscribe
