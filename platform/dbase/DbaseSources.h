#pragma once
// The files a dBase table is read from, as byte sources: the .DBF, and the
// memo and index files found beside it. OpenDbaseTable finds them on disk;
// tests and the fuzzer hand in buffers.

#include "platform/Driver.h"
#include "platform/bytes/ByteFile.h"
#include "platform/TableFileOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace tabscribe::dbase {

struct TDbaseSources {
    std::unique_ptr<bytes::TByteFile> Data;
    std::unique_ptr<bytes::TByteFile> Memo;  // null when no memo file was found
    std::string MissingMemoFile;             // the memo file looked for, for messages
    std::unique_ptr<bytes::TByteFile> Index; // production .MDX or structural .CDX; may be null
    std::vector<std::unique_ptr<bytes::TByteFile>> ClipperIndexes; // .NTX files, one index each
};

std::unique_ptr<TTableCursor> OpenDbaseSources(TDbaseSources sources, const TTableFileOptions& options);

} // namespace tabscribe::dbase
