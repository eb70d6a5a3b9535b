#pragma once
// The files a dBase table is read from, as byte sources: the .DBF, and the
// memo, index and .cpg files found beside it. OpenDbaseTable finds them on disk;
// tests and the fuzzer hand in buffers.

#include "platform/Driver.h"
#include "platform/bytes/ByteFile.h"
#include "platform/TableFileOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabscribe::dbase {

// The .cpg file beside a table, in which shapefile tools name the code page.
struct TCodePageFile {
    std::string Name;       // for the report: the file's name without its folder
    std::string Text;       // its first bytes
    std::string Unreadable; // why it could not be read; empty: it was
};

struct TDbaseSources {
    std::unique_ptr<bytes::TByteFile> Data;
    std::unique_ptr<bytes::TByteFile> Memo;  // null when no memo file was found
    std::string MissingMemoFile;             // the memo file looked for and why it is not read ("X" is missing)
    std::unique_ptr<bytes::TByteFile> Index; // production .MDX or structural .CDX; may be null
    std::optional<TCodePageFile> CodePageFile;
    std::vector<std::unique_ptr<bytes::TByteFile>> ClipperIndexes; // .NTX files, one index each
};

std::unique_ptr<TTableCursor> OpenDbaseSources(TDbaseSources sources, const TTableFileOptions& options);

} // namespace tabscribe::dbase
