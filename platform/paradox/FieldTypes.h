#pragma once
// Paradox field type codes, their lengths in a record and the field
// definition the source database interface reports for each.

#include "platform/Driver.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabscribe::paradox {

enum TParadoxType : uint8_t {
    pxAlpha = 0x01,
    pxDate = 0x02,
    pxShort = 0x03,
    pxLong = 0x04,
    pxMoney = 0x05,
    pxNumber = 0x06,
    pxLogical = 0x09,
    pxMemo = 0x0C,
    pxBinary = 0x0D,
    pxFmtMemo = 0x0E,
    pxOle = 0x0F,
    pxGraphic = 0x10,
    pxTime = 0x14,
    pxTimestamp = 0x15,
    pxAutoInc = 0x16,
    pxBcd = 0x17,
    pxBytes = 0x18,
};

constexpr size_t BcdLength = 17;
constexpr int BcdPrecision = 32;
constexpr size_t BlobPointerLength = 10; // after the in-record part of a blob

// One field as the header describes it.
struct TParadoxField {
    uint8_t TypeCode = 0;
    uint8_t SizeCode = 0; // length, or decimals for BCD
    std::string Name;     // UTF-8
    size_t Offset = 0;    // within the record
    size_t Length = 0;    // bytes in the record
};

bool IsParadoxBlobType(uint8_t typeCode);

// Bytes the field takes in a record. Returns 0 and describes the problem
// when the type code is unknown or its size code impossible.
size_t ParadoxFieldLength(uint8_t typeCode, uint8_t sizeCode, std::string& problem);

// The definition reported for the field (type, Size, Precision).
TFieldDef ParadoxFieldDef(const TParadoxField& field);

} // namespace tabscribe::paradox
