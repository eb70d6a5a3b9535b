#pragma once
// The fixed header at the start of a .DBF file: which program wrote it,
// how many records of what length follow, where the records start, the
// index flag and the language driver.

#include "platform/bytes/ByteFile.h"

#include <cstdint>
#include <string>

namespace tabscribe::dbase {

enum class TDbaseFlavour {
    DBase2,       // 0x02
    DBase3,       // 0x03, 0x83 (dBase III, III+, FoxBase+)
    DBase4,       // 0x43, 0x63, 0x7B, 0x8B, 0xCB (dBase IV and 5)
    DBase7,       // 0x04, 0x8C
    FoxPro,       // 0xF5, 0xFB (FoxPro 2, FoxBase)
    VisualFoxPro, // 0x30, 0x31, 0x32
};

struct TDbaseHeader {
    uint8_t Version = 0;
    TDbaseFlavour Flavour = TDbaseFlavour::DBase3;
    uint32_t RecordCount = 0;
    uint32_t HeaderLength = 0;      // where the first record starts
    uint32_t RecordLength = 0;      // including the deletion flag byte
    uint8_t Flags = 0;              // byte 28: production .MDX / structural .CDX present
    uint8_t LanguageDriver = 0;     // byte 29
    std::string LanguageDriverName; // dBase 7 only ("DB437US0")
    uint32_t DescriptorsStart = 32;
    uint32_t DescriptorSize = 32;

    bool IsFoxPro() const { return Flavour == TDbaseFlavour::FoxPro || Flavour == TDbaseFlavour::VisualFoxPro; }
    bool HasIndexFile() const { return Flavour != TDbaseFlavour::DBase2 && (Flags & 0x01) != 0; }
};

// Reads and checks the header: the records it announces must lie inside the file.
TDbaseHeader ReadDbaseHeader(const bytes::TByteView& data);

} // namespace tabscribe::dbase
