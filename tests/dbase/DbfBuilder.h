#pragma once
// Writes small dBase tables byte by byte, for tests that need values the
// sample tables do not hold (NULL flags, odd numbers, damaged headers).

#include <cstdint>
#include <string>
#include <vector>

namespace tabscribe::test {

class TDbfBuilder {
public:
    // `version`: 0x03 dBase III, 0x8B dBase IV, 0x8C dBase 7, 0x30 Visual FoxPro ...
    explicit TDbfBuilder(uint8_t version, uint8_t languageDriver = 0);

    TDbfBuilder& Field(const std::string& name, char type, int length, int decimals = 0, uint8_t flags = 0);
    // One record: the raw bytes of each field, padded on the right with
    // blanks to the field's length. `flag` is the deletion flag byte.
    TDbfBuilder& Record(const std::vector<std::string>& values, char flag = ' ');
    TDbfBuilder& IndexFlag(uint8_t flags);
    TDbfBuilder& LanguageDriverName(const std::string& name); // dBase 7

    std::string Bytes() const;

private:
    struct TSpec {
        std::string Name;
        char Type;
        int Length;
        int Decimals;
        uint8_t Flags;
    };
    std::string Descriptors() const;
    int RecordLength() const;

    uint8_t FVersion;
    uint8_t FLanguageDriver;
    uint8_t FIndexFlags = 0;
    std::string FDriverName;
    std::vector<TSpec> FFields;
    std::string FRecords;
    uint32_t FRecordCount = 0;
};

// `text` right-aligned in `length` blanks, as N fields store numbers.
std::string Right(const std::string& text, int length);
// Little-endian bytes of an integer.
std::string LittleEndian(uint64_t value, int bytes);
std::string BigEndian(uint64_t value, int bytes);

} // namespace tabscribe::test
