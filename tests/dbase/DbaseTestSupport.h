#pragma once
// Shared by the dBase tests: where the samples are, opening a table file,
// reading every value of a table.

#include "demo/legacy/DbfBuilder.h"
#include "platform/FieldValue.h"
#include "platform/dbase/DbaseTable.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tabscribe::test {

using dbf::Right;
using dbf::TDbfBuilder;

inline std::filesystem::path DbaseSample(const std::string& relative)
{
    return SamplesDir() / "dbase" / relative;
}

// The files of /work/shared/samples/hunt: one real file for each fault found.
inline std::filesystem::path HuntSample(const std::string& relative)
{
    return SamplesDir() / "hunt" / relative;
}

inline std::unique_ptr<TTableCursor> OpenTable(const std::filesystem::path& file, const std::string& codePage = {})
{
    TTableFileOptions options;
    options.TableName = file.stem().string();
    SetAliasCodePage(options, codePage); // "CP850", or "CP850!" to force it
    return OpenDbaseTable(file, options);
}

// Every value of every live record, memos included.
inline std::vector<std::vector<TFieldValue>> ReadAll(TTableCursor& cursor)
{
    std::vector<std::vector<TFieldValue>> records;
    const size_t fields = cursor.FieldDefs().size();
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        records.emplace_back();
        for (size_t i = 0; i < fields; ++i)
            records.back().push_back(cursor.Value(i));
    }
    return records;
}

inline size_t FieldIndex(TTableCursor& cursor, const std::string& name)
{
    const std::vector<TFieldDef> fields = cursor.FieldDefs();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Name == name)
            return i;
    throw std::runtime_error("no field " + name);
}

} // namespace tabscribe::test
