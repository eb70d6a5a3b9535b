#include "platform/paradox/ParadoxCursor.h"

#include "platform/Errors.h"
#include "platform/paradox/ValueDecoder.h"

namespace tabscribe::paradox {

TParadoxCursor::TParadoxCursor(TParadoxTableParts parts) : FParts(std::move(parts))
{
}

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
    std::optional<TFieldValue>& value = FValues[fieldIndex];
    if (!value)
        value = DecodeField(FParts.Header.Fields[fieldIndex], FRecord);
    return *value;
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
    }
}

void TParadoxCursor::DecodeRecord()
{
    FValues.clear();
    FRecord = {};
    if (Eof())
        return;
    const TDataBlock& block = FParts.Blocks[FBlock];
    const size_t size = FParts.Header.RecordSize;
    FRecord = FParts.Db.Slice(block.FirstRecord + FRecordInBlock * size, size);
    FValues.resize(FParts.Header.Fields.size());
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
