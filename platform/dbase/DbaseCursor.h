#pragma once
// A cursor over the live records of one dBase table, in file order.
// Deleted records ('*') are skipped; a 0x1A in place of a record flag ends
// the table. RecordCount() is the header's count, deleted records included.

#include "platform/Driver.h"
#include "platform/dbase/DbaseHeader.h"
#include "platform/dbase/DbaseSources.h"
#include "platform/dbase/FieldDescriptors.h"
#include "platform/dbase/RecordDecoder.h"

#include <memory>
#include <string>
#include <vector>

namespace tabscribe::dbase {

class TDbaseCursor final : public TTableCursor {
public:
    TDbaseCursor(TDbaseSources sources, const TTableFileOptions& options);

    std::vector<TFieldDef> FieldDefs() override { return FFieldDefs; }
    std::vector<TIndexDef> IndexDefs() override { return FIndexDefs; }
    int64_t RecordCount() override { return FHeader.RecordCount; }
    void First() override;
    void Next() override;
    bool Eof() const override { return FEof; }
    const TFieldValue& Value(size_t fieldIndex) const override;
    TTextSource TextSource() const override;

private:
    void PrepareColumns();
    void PrepareMemo(std::unique_ptr<bytes::TByteFile> memo, std::string missingMemoFile);
    void PrepareIndexes(std::unique_ptr<bytes::TByteFile> index,
                        const std::vector<std::unique_ptr<bytes::TByteFile>>& clipperIndexes);
    void MoveToLiveRecord();
    std::string_view RecordBytes(uint32_t record);

    std::unique_ptr<bytes::TByteFile> FData;
    TDbaseHeader FHeader;
    TFieldLayout FLayout;
    TTextSource FTextSource;
    std::unique_ptr<bytes::TCodePageDecoder> FDecoder;
    std::unique_ptr<TMemoFile> FMemo;
    TRecordLayout FRecordLayout;
    std::unique_ptr<TRecordDecoder> FDecoderOfRecords;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TIndexDef> FIndexDefs;

    uint32_t FNext = 0; // the record to look at next (0-based)
    bool FEof = true;
    bool FPositioned = false;
    std::string_view FRecord; // the current record's bytes, in the read-ahead chunk
    TRecordPlace FPlace; // the current record's number and offset
    mutable std::vector<TFieldValue> FValues;
    mutable std::vector<char> FPending; // deferred memo columns not read yet
    std::vector<char> FDeferred;        // the columns read only when asked for
    std::string FChunk;                 // whole records read ahead (from a mapped file)
    std::string_view FChunkBytes;       // those records, in FChunk or in place
    uint32_t FChunkFirst = 0;
    uint32_t FChunkCount = 0;
};

} // namespace tabscribe::dbase
