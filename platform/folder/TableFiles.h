#pragma once
// Readers for the table files of a folder alias (DRIVER=STANDARD):
// Paradox (.DB with .MB, .PX, .Xnn/.Ynn, .XGn/.YGn) and dBase (.DBF with
// .DBT/.FPT, .MDX/.CDX). Each opens one table file as a cursor.

#include "platform/Driver.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tabscribe {

struct TTableFileOptions {
    std::string TableName;       // the name the alias lists, for messages
    std::string DefaultCodePage; // alias key CODEPAGE (iconv name, "CP1252"); empty: the reader's default
};

std::unique_ptr<TTableCursor> OpenParadoxTable(const std::filesystem::path& dbFile,
                                               const TTableFileOptions& options);
std::unique_ptr<TTableCursor> OpenDbaseTable(const std::filesystem::path& dbfFile,
                                             const TTableFileOptions& options);

} // namespace tabscribe
