#include "platform/paradox/ParadoxCursor.h"

#include "platform/Errors.h"
#include "platform/paradox/Bcd.h"
#include "platform/paradox/ValueDecoder.h"

namespace tabscribe::paradox {

// What reading the header and the first records brought into memory of a
// mapped file is given back: the records are read through the window.
TParadoxCursor::TParadoxCursor(TParadoxTableParts parts)
    : FParts(std::move(parts))
    , FWindow(FParts.Db)
{
    FParts.Db.Release(0, FParts.Db.Size());
}

void TParadoxCursor::First()
{
    FBlock = 0;
    FRecordInBlock = 0;
    FRecordNumber = 1;
    FPositioned = true;
    FBlockRecords = {};
    SkipEmptyBlocks();
    DecodeRecord();
}

void TParadoxCursor::Next()
{
    if (!FPositioned) {
        First();
        return;
    }
    if (Eof())
        return;
    ++FRecordInBlock;
    ++FRecordNumber;
    SkipEmptyBlocks();
    DecodeRecord();
}

bool TParadoxCursor::Eof() const
{
    return !FPositioned || FBlock >= FParts.Blocks.size();
}

// A field is decoded when it is first asked for, so a value that cannot be
// read stops only a run that needs it (an ignored field is never read).
const TFieldValue& TParadoxCursor::Value(size_t fieldIndex) const
{
    if (Eof() || fieldIndex >= FValues.size())
        throw EDatabaseError("Paradox file \"" + FParts.Db.FileName() + "\": no current record or no field "
                             + std::to_string(fieldIndex + 1));
    if (!FDecoded[fieldIndex]) {
        DecodeFieldInto(FParts.Header.Fields[fieldIndex], FRecord, FValues[fieldIndex]);
        FDecoded[fieldIndex] = 1;
    }
    return FValues[fieldIndex];
}

TTextSource TParadoxCursor::TextSource() const
{
    TTextSource source = FParts.TextSource;
    source.UndefinedBytes = FParts.CodePage->UndefinedBytes();
    return source;
}

void TParadoxCursor::SkipEmptyBlocks()
{
    while (FBlock < FParts.Blocks.size() && FRecordInBlock >= FParts.Blocks[FBlock].RecordCount) {
        ++FBlock;
        FRecordInBlock = 0;
        FBlockRecords = {};
    }
}

void TParadoxCursor::DecodeRecord()
{
    FDecoded.assign(FParts.Header.Fields.size(), 0);
    FRecord = {};
    if (Eof())
        return;
    const size_t size = FParts.Header.RecordSize;
    if (FBlockRecords.empty()) {
        const TDataBlock& block = FParts.Blocks[FBlock];
        FBlockRecords = FWindow.Read(block.FirstRecord, block.RecordCount * size);
    }
    FRecord = FBlockRecords.substr(FRecordInBlock * size, size);
    FValues.resize(FParts.Header.Fields.size());
}

// Alpha and BCD values are decoded into the text the value already holds.
void TParadoxCursor::DecodeFieldInto(const TParadoxField& field, std::string_view record, TFieldValue& value) const
{
    const std::string_view bytes = record.substr(field.Offset, field.Length);
    if ((field.TypeCode != pxAlpha && field.TypeCode != pxBcd) || IsAllZero(bytes)) {
        value = DecodeField(field, record);
        return;
    }
    if (field.TypeCode == pxBcd) {
        try {
            return DecodeParadoxBcdInto(bytes, value);
        } catch (const std::exception& error) {
            FailField(field, bytes, error.what());
        }
    }
    std::string* text = std::get_if<std::string>(&value);
    if (!text)
        text = &value.emplace<std::string>();
    FParts.CodePage->DecodeInto(bytes.substr(0, bytes.find('\0')), *text);
}

TFieldValue TParadoxCursor::DecodeField(const TParadoxField& field, std::string_view record) const
{
    const std::string_view bytes = record.substr(field.Offset, field.Length);
    try {
        if (!IsParadoxBlobType(field.TypeCode))
            return DecodeParadoxValue(field, bytes, *FParts.CodePage);
        std::optional<std::string> blob = FParts.Blobs.Read(bytes);
        if (!blob)
            return std::monostate{};
        if (field.TypeCode != pxMemo)
            return std::move(*blob);
        // The old engine counts a closing NUL into a memo's length; a NUL
        // inside the text stays.
        std::string_view text = *blob;
        while (!text.empty() && text.back() == '\0')
            text.remove_suffix(1);
        return FParts.CodePage->Decode(text);
    } catch (const std::exception& error) {
        FailField(field, bytes, error.what());
    }
}

void TParadoxCursor::FailField(const TParadoxField& field, std::string_view bytes, const std::string& what) const
{
    throw EDatabaseError("Paradox table \"" + FParts.Db.FileName() + "\", record " + std::to_string(FRecordNumber)
                             + ", field \"" + field.Name + "\": " + what,
                         std::string(bytes));
}

} // namespace tabscribe::paradox
