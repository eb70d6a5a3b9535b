// sample_dump: prints every table of a folder alias (DRIVER=STANDARD) as
// our readers see it, one JSON document, for export_samples.py to compare
// with what the exported script left in SQLite.
//
//   sample_dump FOLDER [IGNORE_FILE]
//
// IGNORE_FILE holds TABLE.FIELD or FIELD lines, as for tabscribe-cli
// --ignore: those values are not read and are dumped as "ignored".
// A table that cannot be read is listed with its error message (and the
// records read before it), so one refused table does not hide the others.
// Texts and bytes are given as hex: a formatted memo need not be UTF-8.

#include "support/JsonText.h"

#include "platform/Errors.h"
#include "platform/FieldType.h"
#include "platform/Text.h"
#include "platform/folder/FolderDatabase.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

using namespace tabscribe;
using tabscribe::test::Hex;
using tabscribe::test::Json;

std::set<std::string> ReadIgnoreList(const char* file)
{
    std::set<std::string> lines;
    std::ifstream in(file);
    if (!in)
        throw EInOutError(std::string("cannot read ") + file);
    for (std::string line; std::getline(in, line);)
        lines.insert(UpperCaseAtoZ(line));
    return lines;
}

bool IsIgnored(const std::set<std::string>& ignored, const std::string& table, const std::string& field)
{
    return ignored.count(UpperCaseAtoZ(table + "." + field)) || ignored.count(UpperCaseAtoZ(field));
}

std::string Tagged(const char* tag, const std::string& text)
{
    return "{\"" + std::string(tag) + "\": " + Json(text) + "}";
}

std::string ValueJson(const TFieldValue& value)
{
    if (IsNullValue(value))
        return "null";
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return std::to_string(*number);
    if (const double* real = std::get_if<double>(&value)) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *real);
        return Tagged("float", text);
    }
    if (const TBcdValue* bcd = std::get_if<TBcdValue>(&value))
        return Tagged("decimal", bcd->Text);
    if (const TDateTime* moment = std::get_if<TDateTime>(&value)) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", moment->Year, moment->Month, moment->Day,
                      moment->Hour, moment->Minute, moment->Second, moment->Millisecond);
        return Tagged("datetime", text);
    }
    if (const TUnparsedDateTime* unparsed = std::get_if<TUnparsedDateTime>(&value))
        return Tagged("unparsed", Hex(unparsed->Text));
    return Tagged("bytes", Hex(std::get<std::string>(value)));
}

void DumpFields(const std::vector<TFieldDef>& fields)
{
    std::cout << "\"fields\": [";
    for (size_t i = 0; i < fields.size(); ++i)
        std::cout << (i ? ", " : "") << "{\"name\": " << Json(fields[i].Name) << ", \"type\": \""
                  << FieldTypeName(fields[i].DataType) << "\"}";
    std::cout << "], ";
}

// Fields, then records; a failure ends the table with its message.
void DumpTable(TDatabaseDriver& folder, const std::string& name, const std::set<std::string>& ignored)
{
    std::cout << "{\"name\": " << Json(name) << ", ";
    bool inRecords = false;
    try {
        const auto cursor = folder.OpenTable(name);
        const std::vector<TFieldDef> fields = cursor->FieldDefs();
        DumpFields(fields);
        std::cout << "\"records\": [";
        inRecords = true;
        bool first = true;
        for (cursor->First(); !cursor->Eof(); cursor->Next()) {
            std::string record = first ? "\n[" : ",\n[";
            for (size_t i = 0; i < fields.size(); ++i)
                record += (i ? ", " : "")
                    + (IsIgnored(ignored, name, fields[i].Name) ? "\"ignored\"" : ValueJson(cursor->Value(i)));
            std::cout << record << "]";
            first = false;
        }
        std::cout << "], \"error\": null}";
    } catch (const EDatabaseError& error) {
        std::cout << (inRecords ? "], " : "") << "\"error\": " << Json(error.what()) << "}";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: sample_dump FOLDER [IGNORE_FILE]\n";
        return 2;
    }
    try {
        TAliasDefinition alias;
        alias.Name = "SAMPLES";
        alias.Driver = "STANDARD";
        alias.Path = std::filesystem::absolute(argv[1]).string();
        const std::set<std::string> ignored = argc == 3 ? ReadIgnoreList(argv[2]) : std::set<std::string>{};
        TFolderDatabase folder(alias);
        std::cout << "{\"tables\": [";
        bool first = true;
        for (const std::string& name : folder.TableNames()) {
            std::cout << (first ? "\n" : ",\n");
            DumpTable(folder, name, ignored);
            first = false;
        }
        std::cout << "]}\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
