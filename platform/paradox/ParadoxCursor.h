#pragma once
// The cursor over the records of one Paradox table, in the order of the
// data block chain.

#include "platform/Driver.h"
#include "platform/paradox/BlobFile.h"
#include "platform/bytes/ByteView.h"
#include "platform/bytes/CodePage.h"
#include "platform/bytes/ReadWindow.h"
#include "platform/paradox/DataBlocks.h"
#include "platform/paradox/Header.h"
#include "platform/paradox/ValidityChecks.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tabscribe::paradox {

struct TParadoxTableParts {
    bytes::TByteView Db;
    TParadoxHeader Header;
    TTextSource TextSource; // UndefinedBytes left 0: the decoder counts them
    std::unique_ptr<bytes::TCodePageDecoder> CodePage;
    TBlobFile Blobs;
    std::vector<TDataBlock> Blocks;
    std::vector<TFieldDef> FieldDefs;
    std::vector<TIndexDef> IndexDefs;
    std::vector<TParadoxReference> References; // the .VAL file's table lookups
    std::vector<std::string> SchemaRemarks;    // a .VAL file left out, and why
};

class TParadoxCursor : public TTableCursor {
public:
    explicit TParadoxCursor(TParadoxTableParts parts);
    // Keeps the owner of the bytes the cursor reads alive as long as itself.
    void Keep(std::shared_ptr<void> owner) { FOwner = std::move(owner); }

    std::vector<TFieldDef> FieldDefs() override { return FParts.FieldDefs; }
    std::vector<TIndexDef> IndexDefs() override { return FParts.IndexDefs; }
    int64_t RecordCount() override { return FParts.Header.RecordCount; }
    void First() override;
    void Next() override;
    bool Eof() const override;
    const TFieldValue& Value(size_t fieldIndex) const override;
    TTextSource TextSource() const override;
    std::vector<std::string> SchemaRemarks() const override { return FParts.SchemaRemarks; }
    // The fields whose values must be found in another table (.VAL).
    const std::vector<TParadoxReference>& References() const { return FParts.References; }

private:
    void SkipEmptyBlocks();
    void DecodeRecord();
    TFieldValue DecodeField(const TParadoxField& field, std::string_view record) const;
    void DecodeFieldInto(const TParadoxField& field, std::string_view record, TFieldValue& value) const;
    // Throws EDatabaseError naming table, record and field, carrying the
    // field's stored bytes.
    [[noreturn]] void FailField(const TParadoxField& field, std::string_view bytes, const std::string& what) const;

    std::shared_ptr<void> FOwner;
    TParadoxTableParts FParts;
    // The records are read through a window, not the mapping: memory stays
    // flat however large the table.
    bytes::TReadWindow FWindow;
    std::string_view FBlockRecords; // the current block's records
    size_t FBlock = 0;
    size_t FRecordInBlock = 0;
    int64_t FRecordNumber = 0; // 1-based; 0: before the first record
    bool FPositioned = false;
    std::string_view FRecord; // the current record's bytes
    // Decoded on first use, each into the last record's value, so that a
    // text reuses its room.
    mutable std::vector<TFieldValue> FValues;
    mutable std::vector<char> FDecoded;
};

} // namespace tabscribe::paradox
