/*
 * Collects records as UTF-8 text and writes them as a dBase table with an optional memo file.
 * Write turns each value into the bytes of its field and passes them to TDbfBuilder, which lays
 * out the table. Memo texts go into a separate byte string that grows as the records are walked,
 * and the record keeps only a block number. Both files are therefore written after the last record
 * is converted.
 */
#include "demo/legacy/DbaseTableWriter.h"

#include "demo/legacy/DbfBuilder.h"
#include "platform/bytes/CodePage.h"

#include <fstream>
#include <stdexcept>

namespace tabscribe::demo {

namespace {

constexpr size_t kMemoBlock = 512;
constexpr uint8_t kLanguageDriverCp1252 = 0x03;

// Lowest byte first: 0x0201 with width 4 becomes 01 02 00 00. The bytes must already exist in the
// string, as nothing is appended.
void PutLittleEndian(std::string& bytes, size_t offset, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Width counts bytes, not characters. Text that is too long is refused rather than cut, so a value
// can't be shortened unnoticed.
std::string Padded(const std::string& text, size_t width, bool right)
{
    if (text.size() > width)
        throw std::runtime_error("\"" + text + "\" is longer than its field (" + std::to_string(width) + ")");
    const std::string blanks(width - text.size(), ' ');
    return right ? blanks + text : text + blanks;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

TDbaseTableWriter::TDbaseTableWriter(std::vector<TDbaseField> fields, TDbaseDate lastUpdate)
    : FFields(std::move(fields))
    , FLastUpdate(lastUpdate)
{
    for (const TDbaseField& field : FFields)
        if (field.Name.empty() || field.Name.size() > 10)
            throw std::runtime_error("dBase field name \"" + field.Name + "\" must have 1 to 10 characters");
}

void TDbaseTableWriter::Add(TDbaseRecord record)
{
    // Write pairs values with fields by index, so the counts must agree before a record is stored.
    if (record.Values.size() != FFields.size())
        throw std::runtime_error("a dBase record needs one value per field");
    FRecords.push_back(std::move(record));
}

bool TDbaseTableWriter::HasMemo() const
{
    for (const TDbaseField& field : FFields)
        if (field.Type == 'M')
            return true;
    return false;
}

// The field's bytes in the record; a memo is appended to memoFile and the
// record gets its block number.
std::string TDbaseTableWriter::FieldValue(const TDbaseField& field, const std::string& value,
                                          std::string& memoFile) const
{
    const size_t width = static_cast<size_t>(field.Length);
    switch (field.Type) {
    case 'C':
        // Converted before padding, so that an accented letter takes one byte of the width and not
        // its two UTF-8 bytes.
        return Padded(bytes::EncodeFromUtf8("CP1252", value), width, false);
    case 'N':
        return Padded(value, width, true);
    case 'D':
    case 'L':
        return Padded(value, width, false);
    case 'M': {
        // A blank block number marks a record without a memo, and the memo file doesn't grow.
        if (value.empty())
            return std::string(width, ' ');
        // The file is a whole number of blocks long at this point, so its size gives the block
        // where the new memo starts. The first memo, after the 512-byte header, gets block 1.
        const size_t block = memoFile.size() / kMemoBlock;
        memoFile += bytes::EncodeFromUtf8("CP1252", value) + "\x1A\x1A";
        // Rounds up to a full block: "abc" and its two end bytes bring 512 to 517, which becomes
        // 1024. The header then names block 2 as the next free one.
        memoFile.resize((memoFile.size() + kMemoBlock - 1) / kMemoBlock * kMemoBlock, '\0');
        PutLittleEndian(memoFile, 0, static_cast<uint32_t>(memoFile.size() / kMemoBlock), 4);
        return Padded(std::to_string(block), width, true);
    }
    default:
        throw std::runtime_error(std::string("the demo writes no dBase fields of type ") + field.Type);
    }
}

void TDbaseTableWriter::Write(const std::filesystem::path& dbfFile) const
{
    // Block 0 of the memo file is its header: the next free block at 0, the
    // dBase III version byte at 16.
    std::string memoFile(kMemoBlock, '\0');
    PutLittleEndian(memoFile, 0, 1, 4);
    memoFile[16] = 0x03;

    // The high bit of the version byte, 0x83 against 0x03, tells a reader that a memo file belongs
    // to the table.
    dbf::TDbfBuilder table(HasMemo() ? 0x83 : 0x03, kLanguageDriverCp1252);
    table.LastUpdate(FLastUpdate.Year, FLastUpdate.Month, FLastUpdate.Day);
    for (const TDbaseField& field : FFields)
        table.Field(field.Name, field.Type, field.Length, field.Decimals);
    for (const TDbaseRecord& record : FRecords) {
        std::vector<std::string> values;
        for (size_t i = 0; i < FFields.size(); ++i)
            values.push_back(FieldValue(FFields[i], record.Values[i], memoFile));
        // An asterisk marks a deleted record; it stays in the file with its values.
        table.Record(values, record.Deleted ? '*' : ' ');
    }
    WriteFile(dbfFile, table.Bytes());
    if (HasMemo()) {
        std::filesystem::path dbtFile = dbfFile;
        dbtFile.replace_extension(".DBT");
        WriteFile(dbtFile, memoFile);
    }
}

} // namespace tabscribe::demo
