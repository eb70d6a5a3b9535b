/*
 * Prepares Paradox tables for the tests and reads them back. A test copies a sample with its
 * companion files into a temporary folder, patches or truncates the copy, then opens it and
 * collects its records through a cursor. The copy has to come first, because the patching
 * functions write to whatever path they are given.
 */
#include "tests/paradox/ParadoxTestSupport.h"

#include "platform/paradox/ParadoxTable.h"

#include <fstream>
#include <stdexcept>

namespace tabscribe::test {

std::filesystem::path ParadoxSample(const std::string& relative)
{
    return SamplesDir() / "paradox" / relative;
}

std::vector<TRecord> ReadAllRecords(TTableCursor& cursor)
{
    std::vector<TRecord> records;
    const size_t fields = cursor.FieldDefs().size();
    // Starting with First gives all records even from a cursor that was already moved; it is left
    // at Eof.
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        TRecord record;
        for (size_t i = 0; i < fields; ++i)
            record.push_back(cursor.Value(i));
        records.push_back(record);
    }
    return records;
}

std::vector<TRecord> ReadAllRecords(const std::filesystem::path& dbFile, const std::string& defaultCodePage)
{
    TTableFileOptions options;
    options.DefaultCodePage = defaultCodePage;
    return ReadAllRecords(*OpenParadoxTable(dbFile, options));
}

std::filesystem::path CopySampleTable(const std::string& relativeDb, const TempDir& dir)
{
    const std::filesystem::path source = ParadoxSample(relativeDb);
    for (const auto& entry : std::filesystem::directory_iterator(source.parent_path())) {
        // Companion files share the exact stem: C.DB brings C.X02 and C.X03 along.
        if (entry.path().stem() != source.stem())
            continue;
        const std::filesystem::path target = dir.Path() / entry.path().filename();
        std::filesystem::copy_file(entry.path(), target);
        // copy_file can carry over a sample's read-only mode, which would make PatchFile fail on
        // the copy.
        std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    return dir.Path() / source.filename();
}

void PatchFile(const std::filesystem::path& path, size_t offset, const std::string& bytes)
{
    std::string content = ReadFile(path);
    // Without this check replace would lengthen the file: 4 bytes at offset 98 of 100 would give
    // 102.
    if (offset + bytes.size() > content.size())
        throw std::runtime_error("patch past the end of " + path.string());
    content.replace(offset, bytes.size(), bytes);
    WriteFile(path, content);
}

void TruncateFile(const std::filesystem::path& path, size_t size)
{
    std::filesystem::resize_file(path, size);
}

uint16_t ReadU16(const std::filesystem::path& path, size_t offset)
{
    const std::string content = ReadFile(path);
    // The unsigned casts keep bytes from 0x80 up from turning negative and spoiling the other
    // half. The bytes 2C 01 give 300.
    return static_cast<uint16_t>(static_cast<unsigned char>(content.at(offset))
                                 | static_cast<unsigned char>(content.at(offset + 1)) << 8);
}

::testing::AssertionResult Contains(const std::string& text, const std::string& part)
{
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not contain \"" << part << "\"";
}

TDateTime Date(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return TDateTime{year, month, day, hour, minute, second, ms};
}

TDateTime Time(int hour, int minute, int second, int ms)
{
    // A time alone gets the first day of year 1 as its date.
    return TDateTime{1, 1, 1, hour, minute, second, ms};
}

} // namespace tabscribe::test
