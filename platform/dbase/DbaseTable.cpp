#include "platform/Errors.h"
#include "platform/folder/TableFiles.h"

namespace tabscribe {

std::unique_ptr<TTableCursor> OpenDbaseTable(const std::filesystem::path& dbfFile, const TTableFileOptions&)
{
    throw EDatabaseError("dBase tables cannot be read yet: " + dbfFile.string());
}

} // namespace tabscribe
