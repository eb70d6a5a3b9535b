#pragma once
// Opens a .DBF file with the memo (.DBT/.FPT) and index (.MDX/.CDX) files beside it.

#include "platform/Driver.h"
#include "platform/TableFileOptions.h"

#include <filesystem>
#include <memory>

namespace tabscribe {

std::unique_ptr<TTableCursor> OpenDbaseTable(const std::filesystem::path& dbfFile, const TTableFileOptions& options);

} // namespace tabscribe
