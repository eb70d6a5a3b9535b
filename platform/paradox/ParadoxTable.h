#pragma once
// A Paradox table read from the bytes of its files: the cursor behind
// OpenParadoxTable, usable on memory buffers (tests, fuzzing) as well.

#include "platform/Driver.h"
#include "platform/TableFileOptions.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabscribe::paradox {

// The bytes of one table's files. The views must outlive the cursor.
struct TParadoxBuffers {
    std::string DbName; // for messages: the .DB file's path
    std::string_view Db;
    int DbFile = -1; // Db maps this open file: records are read from the file, not the mapping
    std::string MbName;                 // for messages: the .MB file's path
    std::optional<std::string_view> Mb; // nothing: there is no .MB file
    std::vector<std::pair<std::string, std::string_view>> IndexFiles; // name, bytes
    std::string ValName;                 // for messages: the .VAL file's path
    std::optional<std::string_view> Val; // nothing: the table has no validity checks
    std::string DefaultCodePage; // when the header names none; empty: UTF-8 if the texts are, else CP437
                                 // or the code page the texts turn out to be in
    bool ForceCodePage = false;  // DefaultCodePage even where the header names another
};

// Reads the header, the block chain and the index files; records are
// decoded as the cursor moves. Throws EDatabaseError for every failure.
std::unique_ptr<TTableCursor> OpenParadoxBuffers(const TParadoxBuffers& buffers);

// A table file's buffers from a fuzz input (platform/bytes/FileBundle.h):
// the .DB, the .MB and one secondary index file.
TParadoxBuffers BuffersFromBundle(std::string_view bundle);

} // namespace tabscribe::paradox

namespace tabscribe {

// Opens a .DB file with its .MB and secondary index files (.Xnn/.XGn) beside it.
std::unique_ptr<TTableCursor> OpenParadoxTable(const std::filesystem::path& dbFile, const TTableFileOptions& options);

} // namespace tabscribe
