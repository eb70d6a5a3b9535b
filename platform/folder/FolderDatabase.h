#pragma once
// A folder of Paradox and dBase tables (DRIVER=STANDARD, PATH=<folder>).
//
// Tables are the *.DB (Paradox) and *.DBF (dBase) files of the folder,
// extension case ignored, listed without extension and sorted by name
// (byte order of the upper-cased name). When a Paradox and a dBase table
// share a name, the Paradox table keeps the bare name and the dBase table
// is listed with its extension ("ORDERS" and "ORDERS.DBF"), so neither is
// lost. Optional key CODEPAGE (an iconv name such as CP1252) applies to
// tables whose files name no code page; with a "!" after it (CP850!) to
// every table, whatever its files name.
//
// The folder is listed once, when its tables are first asked for; the
// driver lives for one run. Entries whose kind cannot be told (a dangling
// or looping symbolic link) are passed over and named in SkippedEntries.
//
// A Paradox table's lookups (.VAL) are its foreign keys: the field refers to
// the first field of the lookup table. Paradox checks a lookup only as a
// value is entered, so the records may hold values the lookup table lacks;
// such a key is handed on with LeftOut set, since adding it after the data
// would fail.

#include "platform/Driver.h"

#include <filesystem>
#include <map>
#include <optional>

namespace tabscribe {

class TFolderDatabase final : public TDatabaseDriver {
public:
    explicit TFolderDatabase(const TAliasDefinition& alias);
    std::vector<std::string> TableNames() override;
    std::unique_ptr<TTableCursor> OpenTable(const std::string& tableName) override;
    std::vector<std::filesystem::path> SourceFiles() override;
    std::vector<std::string> SkippedEntries() override;
    bool ReadsAsTable(const std::filesystem::path& file) override;
    std::vector<TForeignKeyDef> ForeignKeys(const std::string& tableName) override;

private:
    struct TTableFile {
        std::string Name; // as listed
        std::filesystem::path Path;
        bool Paradox = false;
    };
    struct TListing {
        std::vector<TTableFile> Tables;                 // in listing order
        std::map<std::string, size_t> ByUpperName;      // index into Tables
        // The files sharing a table's stem, and the .NTX files a dBase table
        // owns, by upper-cased stem: the readers find memo and index files
        // here, without listing the folder again.
        std::map<std::string, std::vector<std::filesystem::path>> FamilyByStem;
        std::vector<std::string> Skipped;
    };
    const TListing& Listing();
    const TTableFile& FindTable(const std::string& tableName);
    // Why the child's records cannot take the key: a value of its field
    // the parent's first field lacks, fields of different types; "" when
    // they can.
    std::string LookupConflict(TTableCursor& child, const std::string& field, const std::string& parent);
    TListing ScanFolder() const;

    std::filesystem::path FFolder;
    std::string FCodePage;
    bool FForceCodePage = false;
    std::optional<TListing> FListing;
};

} // namespace tabscribe
