/*
 * Turns the first bytes of a table into a checked TDbaseHeader. The version byte is decoded first,
 * because the flavour it gives decides which offsets are read and how many bytes must be present.
 * dBase 7 takes the common layout and then overrides where its descriptors start and how large
 * they are. The finished header is measured against the file size last, and a failed check throws,
 * so callers never receive a partly valid header.
 */
#include "platform/dbase/DbaseHeader.h"

#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/NameSlot.h"

#include <cstdio>

namespace tabscribe::dbase {

namespace {

std::string HexByte(uint8_t value)
{
    // The text needs five bytes with its terminator; 7 becomes 0x07.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

TDbaseFlavour FlavourOf(uint8_t version, const std::string& file)
{
    switch (version) {
    case 0x02:
        return TDbaseFlavour::DBase2;
    case 0x03:
    case 0x83:
        return TDbaseFlavour::DBase3;
    case 0x05:
    case 0x43:
    case 0x63:
    case 0x7B:
    case 0x8B:
    case 0xCB:
        return TDbaseFlavour::DBase4;
    case 0x04:
    case 0x8C:
        return TDbaseFlavour::DBase7;
    case 0xF5:
    case 0xFB:
        return TDbaseFlavour::FoxPro;
    case 0x30:
    case 0x31:
    case 0x32:
        return TDbaseFlavour::VisualFoxPro;
    default:
        break;
    }
    ThrowDamaged(file,
                 "the version byte " + HexByte(version) + " belongs to no known dBase, FoxPro or Visual FoxPro table");
}

// dBase II: count and record length are 16-bit, 16-byte field descriptors
// follow at offset 8, the records start after room for 32 of them.
void ReadDBase2Layout(std::string_view bytes, TDbaseHeader& header)
{
    header.RecordCount = bytes::LittleEndian16(bytes, 1);
    header.RecordLength = bytes::LittleEndian16(bytes, 6);
    // Room for 32 descriptors ends at 8 + 32 * 16 = 520; one more byte leaves space for the end
    // mark after a full set.
    header.HeaderLength = 521;
    header.DescriptorsStart = 8;
    header.DescriptorSize = 16;
}

// Leaves DescriptorsStart and DescriptorSize at their default of 32, which holds for each flavour
// read here except dBase 7.
void ReadCommonLayout(std::string_view bytes, TDbaseHeader& header)
{
    header.RecordCount = bytes::LittleEndian32(bytes, 4);
    header.HeaderLength = bytes::LittleEndian16(bytes, 8);
    header.RecordLength = bytes::LittleEndian16(bytes, 10);
    header.Flags = bytes::Byte(bytes, 28);
    header.LanguageDriver = bytes::Byte(bytes, 29);
}

void CheckRecordArea(const TDbaseHeader& header, const bytes::TByteView& data)
{
    // A table without fields and records may give the record length 0
    // (shapefiles without attributes do); records need at least their flag.
    if (header.RecordLength == 0 && header.RecordCount > 0)
        ThrowDamaged(data.FileName(), "the header gives a record length of 0");
    if (header.HeaderLength < header.DescriptorsStart)
        ThrowDamaged(data.FileName(),
                     "the header length " + std::to_string(header.HeaderLength)
                         + " leaves no room for field descriptors");
    // Widened before multiplying, since a 32-bit count times a 16-bit length can exceed 32 bits.
    // With a header of 97 bytes and 10 records of 50, end is 597: a file of 597 bytes or more
    // passes, one of 596 throws.
    const uint64_t end = header.HeaderLength + static_cast<uint64_t>(header.RecordCount) * header.RecordLength;
    if (end > data.Size())
        ThrowDamaged(data.FileName(),
                     "the header announces " + std::to_string(header.RecordCount) + " records of "
                         + std::to_string(header.RecordLength) + " bytes from offset "
                         + std::to_string(header.HeaderLength) + ", but the file ends at " + std::to_string(data.Size())
                         + " (the file is truncated)");
}

} // namespace

TDbaseHeader ReadDbaseHeader(const bytes::TByteView& data)
{
    const std::string_view first = data.SliceUpTo(0, 68);
    // Eight bytes cover the dBase II fields, whose last one occupies bytes 6 and 7; the longer
    // layouts check again below.
    if (first.size() < 8)
        ThrowDamaged(data.FileName(), "the file is too short for a table header");
    TDbaseHeader header;
    header.Version = bytes::Byte(first, 0);
    header.Flavour = FlavourOf(header.Version, data.FileName());
    if (header.Flavour == TDbaseFlavour::DBase2) {
        ReadDBase2Layout(first, header);
    } else {
        if (first.size() < 32)
            ThrowDamaged(data.FileName(), "the file is too short for a table header");
        ReadCommonLayout(first, header);
    }
    if (header.Flavour == TDbaseFlavour::DBase7) {
        if (first.size() < 68)
            ThrowDamaged(data.FileName(), "the file is too short for a dBase 7 table header");
        header.LanguageDriverName = std::string(NameInSlot(std::string_view(first).substr(32, 32)));
        header.DescriptorsStart = 68;
        header.DescriptorSize = 48;
    }
    // Must follow the dBase 7 branch, because the check compares the header length with the final
    // DescriptorsStart, 68 there instead of 32.
    CheckRecordArea(header, data);
    return header;
}

} // namespace tabscribe::dbase
