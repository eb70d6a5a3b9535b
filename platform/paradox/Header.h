#pragma once
// The header of a Paradox data file (.DB) or secondary index file (.Xnn,
// .XGn): the fixed part, the field descriptors and the field names.

#include "platform/bytes/ByteView.h"
#include "platform/paradox/FieldTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabscribe::paradox {

enum TParadoxFileType : uint8_t {
    pxfKeyedTable = 0,
    pxfPrimaryIndex = 1,
    pxfUnkeyedTable = 2,
    pxfSingleIndex = 3,        // .Xnn, not maintained
    pxfSingleIndexLive = 5,    // .Xnn, maintained
    pxfCompositeIndex = 6,     // .XGn, not maintained
    pxfCompositeIndexLive = 8, // .XGn, maintained
};

struct TParadoxHeader {
    uint16_t RecordSize = 0;
    uint16_t HeaderSize = 0;
    uint8_t FileType = 0;
    size_t BlockSize = 0;
    uint32_t RecordCount = 0;
    uint16_t FirstBlock = 0;
    uint16_t KeyFieldCount = 0;
    uint8_t Version = 0;               // 3 (3.0) .. 12 (7.x)
    uint16_t CodePage = 0;             // 0: none recorded (3.x files)
    uint8_t IndexFlags = 0;            // byte 0x55 of an index file
    uint8_t IndexCaseFlag = 0;         // byte 0x52 of an index file
    uint32_t AutoIncrement = 0;        // 0x49: the last key an auto-increment field gave
    std::vector<TParadoxField> Fields; // names as stored (the table converts them to UTF-8)
    size_t NamesEnd = 0;               // offset after the last field name
};

// Reads and checks the header. Throws EDatabaseError when the file is no
// Paradox file of versions 3.0 to 7, is password-protected, or is corrupt.
TParadoxHeader ReadParadoxHeader(const bytes::TByteView& file);

bool IsTableFileType(uint8_t fileType);
bool IsSecondaryIndexFileType(uint8_t fileType);

} // namespace tabscribe::paradox
