#pragma once
// The field descriptors after the header: name, type letter, length and
// decimals of each field, and where its bytes sit in a record. Visual
// FoxPro tables also get the bits of their hidden _NullFlags field.

#include "platform/bytes/ByteFile.h"
#include "platform/dbase/DbaseHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabscribe::dbase {

struct TDbaseField {
    std::string RawName; // as stored, in the table's code page
    char Type = 'C';
    uint32_t Length = 0;
    uint32_t Decimals = 0;
    uint8_t Flags = 0;   // Visual FoxPro: 0x01 system, 0x02 nullable, 0x04 binary
    uint32_t Offset = 0; // of the field's first byte in the record (the flag byte is 0)
    int NullBit = -1;    // Visual FoxPro: the _NullFlags bit that marks NULL
    int LengthBit = -1;  // Visual FoxPro V/Q: the bit that says "shorter, length in the last byte"
    uint32_t NextValue = 0; // dBase 7 and Visual FoxPro auto-increment fields: the next key to give

    bool IsHidden() const { return Type == '0'; }
};

struct TFieldLayout {
    std::vector<TDbaseField> Fields; // every field, hidden ones included
    int NullFlagsField = -1;         // index of the _NullFlags field, or -1
};

TFieldLayout ReadFieldDescriptors(const bytes::TByteView& data, const TDbaseHeader& header);

} // namespace tabscribe::dbase
