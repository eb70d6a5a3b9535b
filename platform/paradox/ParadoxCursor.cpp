#include "platform/paradox/ParadoxCursor.h"

#include "platform/Errors.h"
#include "platform/paradox/Bcd.h"
#include "platform/paradox/ValueDecoder.h"

namespace tabscribe::paradox {

TParadoxCursor::TParadoxCursor(TParadoxTableParts parts) : FParts(std::move(parts)) {}

void TParadoxCursor::First()
{
    FBlock = 0;
    FRecordInBlock = 0;
    FRecordNumber = 1;
    FPositioned = true;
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
        ReleaseReadBlocks();
        FRecordInBlock = 0;
    }
}

// Gives back the file's pages before the current block, in steps of 64 KiB
// (whole pages, as the mapping starts on a page), so that reading a large
// table keeps memory flat. Blocks are read in chain order, which for a table
// that was filled by appending is file order.
void TParadoxCursor::ReleaseReadBlocks()
{
    constexpr size_t Step = 64 * 1024;
    if (FBlock >= FParts.Blocks.size())
        return;
    const size_t end = FParts.Blocks[FBlock].FirstRecord / Step * Step;
    if (end > FReleasedUpTo) {
        FParts.Db.Release(FReleasedUpTo, end - FReleasedUpTo);
        FReleasedUpTo = end;
    }
}

void TParadoxCursor::DecodeRecord()
{
    FDecoded.assign(FParts.Header.Fields.size(), 0);
    FRecord = {};
    if (Eof())
        return;
    const TDataBlock& block = FParts.Blocks[FBlock];
    const size_t size = FParts.Header.RecordSize;
    FRecord = FParts.Db.Slice(block.FirstRecord + FRecordInBlock * size, size);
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
        return field.TypeCode == pxMemo ? FParts.CodePage->Decode(*blob) : std::move(*blob);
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
