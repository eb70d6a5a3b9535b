/*
 * Reads a table or index header in steps that build on each other: the fixed part, its checks, the
 * field descriptors, then the field names. The version decides where the descriptors start and how
 * much lies before the names, so it is checked before anything depends on it. Each step either
 * fills in more of the header or throws, so a caller never gets a header that is half read. Later
 * code relies on these checks, for example on block and record sizes that are not 0.
 */
#include "platform/paradox/Header.h"

namespace tabscribe::paradox {

namespace {

constexpr size_t kFixedPartV3 = 0x58; // 3.x files: field descriptors follow here
constexpr size_t kFixedPartV4 = 0x78; // 4.0 and later
constexpr uint8_t kFirstVersion = 3;
constexpr uint8_t kLastVersion = 12;
constexpr uint16_t kMaxFields = 255;
constexpr size_t kMaxBlockKilobytes = 32;

bool HasLongHeader(const TParadoxHeader& header)
{
    return header.Version > 4;
}

void ReadFixedPart(const bytes::TByteView& file, TParadoxHeader& header)
{
    header.RecordSize = file.U16(0x00);
    header.HeaderSize = file.U16(0x02);
    header.FileType = file.U8(0x04);
    // Stored in KiB: a code of 4 gives 4096.
    header.BlockSize = file.U8(0x05) * size_t{1024};
    header.RecordCount = file.U32(0x06);
    header.FirstBlock = file.U16(0x0E);
    header.KeyFieldCount = file.U16(0x23);
    header.Version = file.U8(0x39);
    header.IndexCaseFlag = file.U8(0x52);
    header.AutoIncrement = file.U32(0x49);
    header.IndexFlags = file.U8(0x55);
}

void CheckFixedPart(const bytes::TByteView& file, const TParadoxHeader& header)
{
    // A primary index (type 1) is refused here too, as neither function accepts it.
    if (!IsTableFileType(header.FileType) && !IsSecondaryIndexFileType(header.FileType))
        file.Fail("not a Paradox table (file type " + std::to_string(header.FileType) + ")");
    if (header.Version < kFirstVersion || header.Version > kLastVersion)
        file.Fail("unsupported Paradox file version " + std::to_string(header.Version)
                  + " (versions 3.0 to 7 are read)");
    if (header.BlockSize == 0 || header.BlockSize > kMaxBlockKilobytes * 1024)
        file.Fail("invalid block size code " + std::to_string(header.BlockSize / 1024));
    // The upper bound lets later code subtract HeaderSize from the file size without wrapping.
    if (header.HeaderSize < kFixedPartV4 || header.HeaderSize > file.Size())
        file.Fail("invalid header length " + std::to_string(header.HeaderSize) + " for a file of "
                  + std::to_string(file.Size()) + " bytes");
}

void CheckNotEncrypted(const bytes::TByteView& file, const TParadoxHeader& header)
{
    // Versions 3 and 4 keep this value at 0x25, later ones at 0x5C. In both places anything but 0
    // means encrypted.
    const uint32_t code = HasLongHeader(header) ? file.U32(0x5C) : file.U32(0x25);
    if (code != 0)
        file.Fail("the table is password-protected (encrypted); password-protected tables cannot be read");
}

size_t ReadDescriptors(const bytes::TByteView& file, TParadoxHeader& header, size_t offset)
{
    const uint16_t count = file.U16(0x21);
    if (count == 0 || count > kMaxFields)
        file.FailAt(0x21, "invalid number of fields " + std::to_string(count));
    // Keeps the number of key fields usable as a count into Fields.
    if (header.KeyFieldCount > count)
        file.FailAt(0x23, "more key fields (" + std::to_string(header.KeyFieldCount) + ") than fields");
    size_t recordOffset = 0;
    for (uint16_t i = 0; i < count; ++i) {
        TParadoxField field;
        // A descriptor is a pair of bytes, type then size. With descriptors at 0x78, the third
        // field (i = 2) has its type at 0x7C and its size at 0x7D.
        field.TypeCode = file.U8(offset + 2 * i);
        field.SizeCode = file.U8(offset + 2 * i + 1);
        std::string problem;
        field.Length = ParadoxFieldLength(field.TypeCode, field.SizeCode, problem);
        if (!problem.empty())
            file.FailAt(offset + 2 * i, "field " + std::to_string(i + 1) + ": " + problem);
        // Fields lie in the record without gaps, so an offset is the sum of the lengths before it:
        // lengths 4, 10 and 8 give offsets 0, 4 and 14, and a record of 22 bytes.
        field.Offset = recordOffset;
        recordOffset += field.Length;
        header.Fields.push_back(field);
    }
    // Guards the offsets just computed: if the sum differed from the record length, fields would
    // be read from the wrong places or beyond the record. As accepted lengths are at least 1, it
    // also rules out a record size of 0.
    if (recordOffset != header.RecordSize)
        file.Fail("the fields take " + std::to_string(recordOffset) + " bytes but the record length is "
                  + std::to_string(header.RecordSize));
    return offset + 2 * size_t{count};
}

void ReadFieldNames(const bytes::TByteView& file, TParadoxHeader& header, size_t offset)
{
    const size_t count = header.Fields.size();
    // For 3 fields in a version 11 file the descriptors end at 126; 16 bytes of pointers and 79
    // for the table's name put the first field name at 221.
    offset += 4 + 4 * count;                   // run-time pointers: table name, one per field name
    offset += header.Version >= 12 ? 261 : 79; // the table's own name
    for (TParadoxField& field : header.Fields) {
        // HeaderSize is the limit, so a name without its NUL cannot run on into the data blocks.
        const std::string_view name = file.CString(offset, header.HeaderSize);
        field.Name = std::string(name);
        // The + 1 steps over the NUL, which is not part of name.
        offset += name.size() + 1;
    }
    header.NamesEnd = offset;
}

} // namespace

bool IsTableFileType(uint8_t fileType)
{
    return fileType == pxfKeyedTable || fileType == pxfUnkeyedTable;
}

bool IsSecondaryIndexFileType(uint8_t fileType)
{
    return fileType == pxfSingleIndex || fileType == pxfSingleIndexLive || fileType == pxfCompositeIndex
        || fileType == pxfCompositeIndexLive;
}

TParadoxHeader ReadParadoxHeader(const bytes::TByteView& file)
{
    // Comes first so that the fixed offsets read below, the highest being 0x6A, lie inside the
    // file.
    if (file.Size() < kFixedPartV4)
        file.Fail("the file is too short for a Paradox header (" + std::to_string(file.Size()) + " bytes)");
    TParadoxHeader header;
    ReadFixedPart(file, header);
    CheckFixedPart(file, header);
    CheckNotEncrypted(file, header);
    // Versions 3 and 4 keep CodePage at 0, which makes CodePageName fall back to the caller's
    // default.
    if (HasLongHeader(header))
        header.CodePage = file.U16(0x6A);
    const size_t descriptors = HasLongHeader(header) ? kFixedPartV4 : kFixedPartV3;
    // The inner call runs first. It fills Fields, which ReadFieldNames needs for their count, and
    // returns the offset where the descriptors end.
    ReadFieldNames(file, header, ReadDescriptors(file, header, descriptors));
    // The 6 bytes are the head of a data block; at least one whole record must fit after it.
    if (header.RecordSize + size_t{6} > header.BlockSize)
        file.Fail("a record of " + std::to_string(header.RecordSize) + " bytes does not fit a block of "
                  + std::to_string(header.BlockSize) + " bytes");
    return header;
}

} // namespace tabscribe::paradox
