/*
 * Splits one buffer into a table, an optional memo and an optional index, each copied into a byte
 * file under a fixed name. A missing memo leaves a message in its place, a missing index leaves
 * nothing.
 */
#include "platform/dbase/DbaseBundle.h"

#include "platform/bytes/FileBundle.h"

namespace tabscribe::dbase {

TDbaseSources SourcesFromBundle(std::string_view bundle)
{
    const bytes::TFileBundle parts = bytes::SplitBundle(bundle);
    TDbaseSources sources;
    sources.Data = std::make_unique<bytes::TByteFile>("bundle.dbf", std::string(parts.Table));
    if (parts.Memo)
        sources.Memo = std::make_unique<bytes::TByteFile>("bundle.memo", std::string(*parts.Memo));
    else
        sources.MissingMemoFile = "bundle.memo is missing";
    if (parts.Index)
        sources.Index = std::make_unique<bytes::TByteFile>("bundle.index", std::string(*parts.Index));
    return sources;
}

} // namespace tabscribe::dbase
