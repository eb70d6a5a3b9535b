#pragma once
// Every choice of one export, as the window's controls hold them: the
// command line and the window fill this one struct and hand it to the run.

#include <string>
#include <vector>

namespace tabscribe {

using TLines = std::vector<std::string>;

struct TExportChoices {
    std::string Alias;            // cbAlias: the selected alias name; empty when none
    std::string TargetDescription; // cbTarget: the selected entry's shown text
    std::string TargetPath;       // cbTarget: the selected entry's value (dialect file path)
    std::string ScriptFile;       // edtScript

    bool Tables = true;           // chkTables        "Include table creation"
    bool Data = false;            // chkData          "Include data"
    bool Drop = false;            // chkDrop          "Drop tables before creating"
    bool Blob = false;            // chkBlob          "Include blob data"
    bool Indexes = true;          // chkIndexes       "Create indexes"
    bool PrimaryIndex = true;     // chkPrimaryIndex  "Create primary indexes"
    bool NotNull = false;         // chkNotNull       "Create NOT NULL fields based on indexes"
    bool NotNullIndex = false;    // chkNotNullIndex  "NOT NULL only for primary or unique index"
    bool TableUpperCase = false;  // chkTableUpperCase "Convert table names to uppercase"
    bool FieldUppercase = false;  // chkFieldUppercase "Convert field names to uppercase"

    TLines Header;                // memHeader
    TLines Footer;                // memFooter
    TLines TableSub;              // memTableSub  NAME=VALUE
    TLines FieldSub;              // memFieldSub  NAME=VALUE
    TLines IndexSub;              // memIndexSub  NAME=VALUE
    TLines Ignore;                // memIgnore    TABLE.FIELD or FIELD
};

} // namespace tabscribe
