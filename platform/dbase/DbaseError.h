#pragma once
// The messages of the dBase reader. Each names the file and, where one is
// involved, the record, the field or the offset.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::dbase {

// Throws EDatabaseError: Cannot read "<file>": <detail>.
[[noreturn]] void ThrowDamaged(std::string_view file, std::string_view detail);

// "record 12 (offset 4096)", for details.
std::string RecordPlace(uint64_t recordNumber, uint64_t offset);

// A record's place, kept as numbers: its text is made only for a message.
struct TRecordPlace {
    uint64_t Number = 0; // 1 for the first record
    uint64_t Offset = 0;
    std::string Text() const { return RecordPlace(Number, Offset); }
};

} // namespace tabscribe::dbase
