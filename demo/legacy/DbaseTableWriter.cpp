#include "demo/legacy/DbaseTableWriter.h"

#include "platform/bytes/CodePage.h"

#include <fstream>
#include <stdexcept>

namespace tabscribe::demo {

namespace {

constexpr size_t kMemoBlock = 512;
constexpr char kLanguageDriverCp1252 = 0x03;

void PutLittleEndian(std::string& bytes, size_t offset, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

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

int RecordLength(const std::vector<TDbaseField>& fields)
{
    int length = 1; // the deletion flag
    for (const TDbaseField& field : fields)
        length += field.Length;
    return length;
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

std::string TDbaseTableWriter::Header() const
{
    const size_t headerLength = 32 + 32 * FFields.size() + 1;
    std::string header(32, '\0');
    header[0] = static_cast<char>(HasMemo() ? 0x83 : 0x03);
    header[1] = static_cast<char>(FLastUpdate.Year - 1900);
    header[2] = static_cast<char>(FLastUpdate.Month);
    header[3] = static_cast<char>(FLastUpdate.Day);
    PutLittleEndian(header, 4, static_cast<uint32_t>(FRecords.size()), 4);
    PutLittleEndian(header, 8, static_cast<uint32_t>(headerLength), 2);
    PutLittleEndian(header, 10, static_cast<uint32_t>(RecordLength(FFields)), 2);
    header[29] = kLanguageDriverCp1252;
    for (const TDbaseField& field : FFields) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, field.Name.size(), field.Name);
        descriptor[11] = field.Type;
        descriptor[16] = static_cast<char>(field.Length);
        descriptor[17] = static_cast<char>(field.Decimals);
        header += descriptor;
    }
    return header + '\x0D';
}

// The field's bytes in the record; a memo is appended to memoFile and the
// record gets its block number.
std::string TDbaseTableWriter::FieldValue(const TDbaseField& field, const std::string& value,
                                          std::string& memoFile) const
{
    const size_t width = static_cast<size_t>(field.Length);
    switch (field.Type) {
    case 'C':
        return Padded(bytes::EncodeFromUtf8("CP1252", value), width, false);
    case 'N':
        return Padded(value, width, true);
    case 'D':
    case 'L':
        return Padded(value, width, false);
    case 'M': {
        if (value.empty())
            return std::string(width, ' ');
        const size_t block = memoFile.size() / kMemoBlock;
        memoFile += bytes::EncodeFromUtf8("CP1252", value) + "\x1A\x1A";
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

    std::string dbf = Header();
    for (const TDbaseRecord& record : FRecords) {
        dbf += record.Deleted ? '*' : ' ';
        for (size_t i = 0; i < FFields.size(); ++i)
            dbf += FieldValue(FFields[i], record.Values[i], memoFile);
    }
    dbf += '\x1A';
    WriteFile(dbfFile, dbf);
    if (HasMemo()) {
        std::filesystem::path dbtFile = dbfFile;
        dbtFile.replace_extension(".DBT");
        WriteFile(dbtFile, memoFile);
    }
}

} // namespace tabscribe::demo
