#pragma once
// What a folder alias (DRIVER=STANDARD) tells the reader of each table file.

#include <string>

namespace tabscribe {

struct TTableFileOptions {
    std::string TableName; // the name the alias lists, for messages
    std::string
        DefaultCodePage; // alias key CODEPAGE (iconv name, "CP1252"); empty: UTF-8 when the texts are, else the reader's fallback
};

} // namespace tabscribe
