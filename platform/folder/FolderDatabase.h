#pragma once
// A folder of Paradox and dBase tables (DRIVER=STANDARD, PATH=<folder>).
//
// Tables are the *.DB (Paradox) and *.DBF (dBase) files of the folder,
// extension case ignored, listed without extension and sorted by name
// (byte order of the upper-cased name). When a Paradox and a dBase table
// share a name, the Paradox table keeps the bare name and the dBase table
// is listed with its extension ("ORDERS" and "ORDERS.DBF"), so neither is
// lost. Optional key CODEPAGE (an iconv name such as CP1252) applies to
// tables whose header names no code page.

#include "platform/Driver.h"

#include <filesystem>

namespace tabscribe {

class TFolderDatabase final : public TDatabaseDriver {
public:
    explicit TFolderDatabase(const TAliasDefinition& alias);
    std::vector<std::string> TableNames() override;
    std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) override;

private:
    struct TTableFile {
        std::string Name; // as listed
        std::filesystem::path Path;
        bool Paradox = false;
    };
    std::vector<TTableFile> ScanFolder() const;

    std::filesystem::path FFolder;
    std::string FCodePage;
};

} // namespace tabscribe
