/*
 * Builds the bytes of a DBF table in memory. Field calls come first, because Record checks its
 * values against the fields known so far and appends them at once as fixed-width bytes. Bytes then
 * puts the header, the field descriptors and the collected records together. The version byte
 * decides the layout: dBase 7 has a longer header and 48-byte descriptors, and Visual FoxPro gets
 * an extra block after the descriptors.
 */
#include "demo/legacy/DbfBuilder.h"

#include "platform/bytes/Endian.h"

#include <stdexcept>

namespace tabscribe::dbf {

namespace {

bool IsDBase7(uint8_t version)
{
    // Only the low three bits count, so 0x04 and 0x8C both match.
    return (version & 0x07) == 4;
}
bool IsVisualFoxPro(uint8_t version)
{
    return version >= 0x30 && version <= 0x32;
}

} // namespace

// The text must not be longer than length, since the subtraction is unsigned.
std::string Right(const std::string& text, int length)
{
    return std::string(static_cast<size_t>(length) - text.size(), ' ') + text;
}

TDbfBuilder::TDbfBuilder(uint8_t version, uint8_t languageDriver) : FVersion(version), FLanguageDriver(languageDriver)
{
}

TDbfBuilder& TDbfBuilder::Field(const std::string& name, char type, int length, int decimals, uint8_t flags)
{
    FFields.push_back({name, type, length, decimals, flags});
    return *this;
}

TDbfBuilder& TDbfBuilder::Record(const std::vector<std::string>& values, char flag)
{
    if (values.size() != FFields.size())
        throw std::logic_error("one value per field");
    FRecords += flag;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].size() > static_cast<size_t>(FFields[i].Length))
            throw std::logic_error("value longer than field " + FFields[i].Name);
        // Blanks fill each value to its full width. Records have no separators, so a reader finds
        // a field by its offset alone.
        FRecords += values[i] + std::string(FFields[i].Length - values[i].size(), ' ');
    }
    ++FRecordCount;
    return *this;
}

TDbfBuilder& TDbfBuilder::IndexFlag(uint8_t flags)
{
    FIndexFlags = flags;
    return *this;
}

TDbfBuilder& TDbfBuilder::LastUpdate(int year, int month, int day)
{
    FYear = year;
    FMonth = month;
    FDay = day;
    return *this;
}

TDbfBuilder& TDbfBuilder::LanguageDriverName(const std::string& name)
{
    FDriverName = name;
    return *this;
}

int TDbfBuilder::RecordLength() const
{
    // Starts at 1 for the deletion flag that precedes the values; fields of 10 and 5 give 16.
    int length = 1;
    for (const TSpec& spec : FFields)
        length += spec.Length;
    return length;
}

std::string TDbfBuilder::Descriptors() const
{
    std::string out;
    for (const TSpec& spec : FFields) {
        if (IsDBase7(FVersion)) {
            std::string slot(48, '\0');
            slot.replace(0, spec.Name.size(), spec.Name);
            slot[32] = spec.Type;
            slot[33] = static_cast<char>(spec.Length);
            slot[34] = static_cast<char>(spec.Decimals);
            out += slot;
        } else {
            std::string slot(32, '\0');
            slot.replace(0, spec.Name.size(), spec.Name);
            slot[11] = spec.Type;
            slot[16] = static_cast<char>(spec.Length & 0xFF);
            // A C field has no decimals, so this byte carries the high part of its length: 300 is
            // stored as 0x2C here before and 0x01 in this one.
            slot[17] = static_cast<char>(spec.Type == 'C' ? spec.Length >> 8 : spec.Decimals);
            slot[18] = static_cast<char>(spec.Flags);
            out += slot;
        }
    }
    out += '\x0D';
    if (IsVisualFoxPro(FVersion))
        out += std::string(263, '\0'); // the database container backlink
    return out;
}

std::string TDbfBuilder::Bytes() const
{
    const size_t headerStart = IsDBase7(FVersion) ? 68 : 32;
    const std::string descriptors = Descriptors();
    std::string header(headerStart, '\0');
    header[0] = static_cast<char>(FVersion);
    // The year is one byte counted from 1900, so 2024 is stored as 124.
    header[1] = static_cast<char>(FYear - 1900);
    header[2] = static_cast<char>(FMonth);
    header[3] = static_cast<char>(FDay);
    header.replace(4, 4, bytes::LittleEndianBytes(FRecordCount, 4));
    // The header length covers the descriptors and their 0x0D end byte, and so is also the offset
    // of the first record. Two fields in the short layout give 32 + 64 + 1 = 97.
    header.replace(8, 2, bytes::LittleEndianBytes(headerStart + descriptors.size(), 2));
    header.replace(10, 2, bytes::LittleEndianBytes(static_cast<uint64_t>(RecordLength()), 2));
    header[28] = static_cast<char>(FIndexFlags);
    header[29] = static_cast<char>(FLanguageDriver);
    // The name has the 36 bytes from 32 up to 68; a longer one would lengthen the header and shift
    // what follows.
    if (IsDBase7(FVersion))
        header.replace(32, FDriverName.size(), FDriverName);
    return header + descriptors + FRecords + '\x1A';
}

} // namespace tabscribe::dbf
