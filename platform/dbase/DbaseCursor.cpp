/*
 * Walks the records of a table that are not deleted and gives their values. The constructor
 * settles the header, the code page, the columns, the memo and the indexes in that order, because
 * the later steps need the decoder and the columns. First and Next both go through
 * MoveToLiveRecord, which takes record bytes from a chunk read ahead and decodes them. Value then
 * returns what was decoded, and decodes a column that is still pending when it is asked for.
 */
#include "platform/dbase/DbaseCursor.h"

#include "platform/Errors.h"
#include "platform/system/Utf8Path.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/MdxIndex.h"
#include "platform/dbase/TextCodePage.h"
#include "platform/dbase/NtxIndex.h"
#include "platform/bytes/TextSample.h"

#include <algorithm>
#include <filesystem>

namespace tabscribe::dbase {

namespace {

constexpr size_t ReadAheadBytes = 64 * 1024;
constexpr char DeletedFlag = '*';
constexpr char EndOfFileMark = 0x1A;

bool NeedsMemo(const TColumn& column)
{
    return column.Mapping.Kind == TValueKind::MemoText || column.Mapping.Kind == TValueKind::MemoBinary;
}

} // namespace

// The header is read from the data file and the fields are read with the header. Members are
// initialised in the order of their declaration, so the class has to declare these three in this
// order.
TDbaseCursor::TDbaseCursor(TDbaseSources sources, const TTableFileOptions& options)
    : FData(std::move(sources.Data))
    , FHeader(ReadDbaseHeader(*FData))
    , FLayout(ReadFieldDescriptors(*FData, FHeader))
{
    // Choosing the code page and making its decoder share one handler, so a failure of either is
    // reported through the table's file.
    try {
        FTextSource = ChooseCodePage(*FData, FHeader, FLayout, options, sources.CodePageFile);
        FDecoder = std::make_unique<bytes::TCodePageDecoder>(FTextSource.CodePage);
    } catch (const EDatabaseError& error) {
        FData->Fail(error.what());
    }
    PrepareColumns();
    PrepareMemo(std::move(sources.Memo), std::move(sources.MissingMemoFile));
    PrepareIndexes(std::move(sources.Index), sources.ClipperIndexes);
    FDecoderOfRecords = std::make_unique<TRecordDecoder>(FRecordLayout);
    // Whether a column is deferred does not depend on the record, so it is asked once here and
    // merged into the pending flags of each record later.
    for (size_t i = 0; i < FRecordLayout.Columns.size(); ++i)
        FDeferred.push_back(FDecoderOfRecords->IsDeferred(i) ? 1 : 0);
    // What reading the header and the first records brought into memory is
    // given back: records are read from the file into a buffer, not through
    // the mapping, so that memory stays flat however large the table.
    FData->Release(0, FData->Size());
}

TTextSource TDbaseCursor::TextSource() const
{
    TTextSource source = FTextSource;
    source.UndefinedBytes = FDecoder->UndefinedBytes();
    return source;
}

void TDbaseCursor::PrepareColumns()
{
    FRecordLayout.DataFile = FData->FileName();
    FRecordLayout.Decoder = FDecoder.get();
    // A negative index means that there is no such field. The layout keeps a pointer into
    // FLayout.Fields, so those fields must stay where they are as long as records are decoded.
    if (FLayout.NullFlagsField >= 0)
        FRecordLayout.NullFlags = &FLayout.Fields[static_cast<size_t>(FLayout.NullFlagsField)];
    for (const TDbaseField& field : FLayout.Fields) {
        // Hidden fields get no column, so a column index counts visible fields only and can differ
        // from the position in FLayout.Fields.
        if (field.IsHidden())
            continue;
        TColumn column{field, {}, FDecoder->Decode(field.RawName)};
        column.Mapping = MapField(field, column.Name, FHeader.Flavour, FData->FileName());
        TFieldDef def{column.Name, column.Mapping.DataType, column.Mapping.Size, column.Mapping.Precision};
        // A Visual FoxPro field holds NULL only where its flag allows it.
        def.Required = FHeader.Flavour == TDbaseFlavour::VisualFoxPro && !(field.Flags & 0x03);
        if (def.DataType == ftAutoInc)
            def.NextValue = field.NextValue;
        FFieldDefs.push_back(std::move(def));
        FRecordLayout.Columns.push_back(std::move(column));
    }
}

void TDbaseCursor::PrepareMemo(std::unique_ptr<bytes::TByteFile> memo, std::string missingMemoFile)
{
    const auto& columns = FRecordLayout.Columns;
    // Without a memo column nothing is kept, so a missing memo file is not noted for a table that
    // has no use for it.
    if (std::none_of(columns.begin(), columns.end(), NeedsMemo))
        return;
    if (memo) {
        FMemo = std::make_unique<TMemoFile>(std::move(memo), FHeader.IsFoxPro(),
                                            FHeader.Flavour == TDbaseFlavour::DBase3);
        FRecordLayout.Memo = FMemo.get();
    }
    // A missing memo file raises no error at this point; the message is handed on in the record
    // layout.
    FRecordLayout.MissingMemoFile = std::move(missingMemoFile);
}

void TDbaseCursor::PrepareIndexes(std::unique_ptr<bytes::TByteFile> index,
                                  const std::vector<std::unique_ptr<bytes::TByteFile>>& clipperIndexes)
{
    // The assignment replaces the whole list, so it has to come before the Clipper indexes are
    // appended. Those are read whatever the header says about an index file.
    if (index && FHeader.HasIndexFile())
        FIndexDefs = FHeader.IsFoxPro() ? ReadCdxTags(*index, *FDecoder, FRecordLayout.Columns)
                                        : ReadMdxTags(*index, *FDecoder, FRecordLayout.Columns);
    // The alias is the file name without directory and extension: "data/CUSTOMER.DBF" gives
    // "CUSTOMER".
    const std::string alias = Utf8OfPath(PathFromUtf8(FData->FileName()).stem());
    for (const auto& ntx : clipperIndexes)
        FIndexDefs.push_back(ReadNtxIndex(*ntx, Utf8OfPath(PathFromUtf8(ntx->FileName()).stem()), alias,
                                          *FDecoder, FRecordLayout.Columns));
}

void TDbaseCursor::First()
{
    // Only the position is reset; a chunk that already holds record 0 is used again.
    FNext = 0;
    FEof = false;
    MoveToLiveRecord();
}

void TDbaseCursor::Next()
{
    // When an end-of-file mark ended the walk, FNext already stands behind it. Without this test a
    // further Next would go on with the records after the mark.
    if (!FEof)
        MoveToLiveRecord();
}

const TFieldValue& TDbaseCursor::Value(size_t fieldIndex) const
{
    if (!FPositioned || FEof)
        throw EDatabaseError("Cannot read \"" + FData->FileName() + "\": there is no current record");
    if (fieldIndex >= FValues.size())
        throw EDatabaseError("Cannot read \"" + FData->FileName() + "\": there is no field "
                             + std::to_string(fieldIndex));
    // The flag is cleared only after the decoding has succeeded, so a value that fails stays
    // pending and fails again at the next call, while a good one is decoded once per record.
    if (FPending[fieldIndex]) {
        FValues[fieldIndex] = FDecoderOfRecords->DecodeColumn(fieldIndex, FRecord, FPlace);
        FPending[fieldIndex] = 0;
    }
    return FValues[fieldIndex];
}

void TDbaseCursor::MoveToLiveRecord()
{
    // Cleared first, so that after an exception further down Value reports no current record and
    // does not return values of a half-read one.
    FPositioned = false;
    while (FNext < FHeader.RecordCount) {
        const uint32_t record = FNext++;
        const std::string_view bytes = RecordBytes(record);
        // The mark ends the table even when the header counts more records.
        if (bytes[0] == EndOfFileMark)
            break;
        if (bytes[0] == DeletedFlag)
            continue;
        // Widened before the multiplication: with 4000-byte records, record 2000000 starts
        // 8000000000 bytes behind the header, more than 32 bits hold.
        const uint64_t offset = FHeader.HeaderLength + static_cast<uint64_t>(record) * FHeader.RecordLength;
        FRecord = bytes;
        // `record` counts from 0, the number in the place from 1.
        FPlace = TRecordPlace{record + 1, offset};
        // A column whose value failed is read again when it is asked for,
        // which gives its failure then, with the stored bytes.
        FDecoderOfRecords->Decode(FRecord, FPlace, FValues, FPending);
        // Joins the columns that failed in this record with those that are deferred in every
        // record, so that Value has a single flag to test.
        for (size_t i = 0; i < FPending.size(); ++i)
            FPending[i] |= FDeferred[i];
        FPositioned = true;
        return;
    }
    FEof = true;
}

// Reads records ahead in chunks of about 64 KB.
std::string_view TDbaseCursor::RecordBytes(uint32_t record)
{
    if (record < FChunkFirst || record >= FChunkFirst + FChunkCount) {
        // With 100-byte records a chunk takes 655 of them. The lower bound of 1 keeps a chunk from
        // being empty.
        const uint32_t perChunk = static_cast<uint32_t>(std::max<size_t>(1, ReadAheadBytes / FHeader.RecordLength));
        FChunkFirst = record;
        // The last chunk is cut to the records the header still counts. The caller asks only for
        // records below RecordCount, so the subtraction cannot wrap.
        FChunkCount = std::min(perChunk, FHeader.RecordCount - record);
        const uint64_t offset = FHeader.HeaderLength + static_cast<uint64_t>(record) * FHeader.RecordLength;
        const size_t length = static_cast<size_t>(FChunkCount) * FHeader.RecordLength;
        FChunkBytes = FData->ReadInto(offset, length, FChunk, RecordPlace(record + 1, offset));
    }
    // In a chunk that starts at record 655, record 700 lies 45 record lengths in.
    return FChunkBytes.substr(static_cast<size_t>(record - FChunkFirst) * FHeader.RecordLength,
                                           FHeader.RecordLength);
}

std::unique_ptr<TTableCursor> OpenDbaseSources(TDbaseSources sources, const TTableFileOptions& options)
{
    return std::make_unique<TDbaseCursor>(std::move(sources), options);
}

} // namespace tabscribe::dbase
