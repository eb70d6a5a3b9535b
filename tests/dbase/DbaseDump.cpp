// dbase_dump: prints a dBase table as our reader sees it, as one JSON
// document (fields, indexes, records), for comparison with an independent
// reader (compare_with_dbfread.py).
//
//   dbase_dump TABLE.DBF [CODEPAGE]

#include "support/JsonText.h"

#include "platform/Errors.h"
#include "platform/FieldType.h"
#include "platform/dbase/DbaseTable.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using namespace tabscribe;
using tabscribe::test::Hex;
using tabscribe::test::Json;

// Walks an open table once and streams it to standard output as it goes. main opens the table and
// hands the cursor to Dump, which prints the field and index definitions first and then passes
// each value with its field's type to ValueJson. The type matters where one stored alternative
// serves two kinds of field. An error while reading can leave half a document behind, so the exit
// status tells whether the output is complete.
std::string DateTimeText(const TDateTime& value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", value.Year, value.Month, value.Day,
                  value.Hour, value.Minute, value.Second, value.Millisecond);
    return text;
}

bool IsDumpedAsText(TFieldType type)
{
    return type == ftString || type == ftMemo;
}

std::string ValueJson(const TFieldValue& value, TFieldType type)
{
    // NULL is settled first, since the last step takes whatever is left to be a string.
    if (IsNullValue(value))
        return "null";
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return std::to_string(*number);
    if (const double* real = std::get_if<double>(&value)) {
        char text[40];
        // 17 significant digits bring a double back bit for bit: 0.1 prints as
        // 0.10000000000000001. It goes out as a JSON string, so the comparing side parses the
        // digits itself.
        std::snprintf(text, sizeof text, "%.17g", *real);
        return "{\"float\": " + Json(text) + "}";
    }
    if (const TBcdValue* bcd = std::get_if<TBcdValue>(&value))
        return "{\"decimal\": " + Json(bcd->Text) + "}";
    if (const TDateTime* moment = std::get_if<TDateTime>(&value))
        return "{\"" + std::string(type == ftDate ? "date" : "datetime") + "\": " + Json(DateTimeText(*moment)) + "}";
    if (const TUnparsedDateTime* unparsed = std::get_if<TUnparsedDateTime>(&value))
        return "{\"unparsed\": " + Json(unparsed->Text) + "}";
    // Text and binary fields share the string alternative; only the field type tells them apart.
    // Raw bytes need not be valid JSON text, so they go out as hex.
    const std::string& text = std::get<std::string>(value);
    return IsDumpedAsText(type) ? Json(text) : "{\"hex\": " + Json(Hex(text)) + "}";
}

void Dump(TTableCursor& cursor)
{
    const std::vector<TFieldDef> fields = cursor.FieldDefs();
    std::cout << "{\"fields\": [";
    for (size_t i = 0; i < fields.size(); ++i)
        std::cout << (i ? ", " : "") << "{\"name\": " << Json(fields[i].Name) << ", \"type\": \""
                  << FieldTypeName(fields[i].DataType) << "\", \"size\": " << fields[i].Size
                  << ", \"precision\": " << fields[i].Precision << "}";
    std::cout << "],\n\"indexes\": [";
    const std::vector<TIndexDef> indexes = cursor.IndexDefs();
    for (size_t i = 0; i < indexes.size(); ++i)
        std::cout << (i ? ", " : "") << "{\"name\": " << Json(indexes[i].Name)
                  << ", \"fields\": " << Json(indexes[i].Fields) << ", \"options\": " << indexes[i].Options << "}";
    // RecordCount includes deleted records, which the loop below skips, so this number can exceed
    // the length of the records array.
    std::cout << "],\n\"record_count\": " << cursor.RecordCount() << ",\n\"records\": [";
    bool first = true;
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        std::cout << (first ? "\n[" : ",\n[");
        first = false;
        // Value(i) follows the order of FieldDefs, so one index serves value and type.
        for (size_t i = 0; i < fields.size(); ++i)
            std::cout << (i ? ", " : "") << ValueJson(cursor.Value(i), fields[i].DataType);
        std::cout << "]";
    }
    std::cout << "]}\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: dbase_dump TABLE.DBF [CODEPAGE]\n";
        // 2 means wrong usage, 1 a table that could not be read.
        return 2;
    }
    try {
        TTableFileOptions options;
        options.TableName = argv[1];
        if (argc == 3)
            options.DefaultCodePage = argv[2];
        Dump(*OpenDbaseTable(argv[1], options));
        return 0;
    } catch (const EDatabaseError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
