#pragma once
// Writes dBase tables byte by byte: the legacy demo's .DBF files, and the
// small tables of tests that need values the sample tables do not hold
// (NULL flags, odd numbers, damaged headers). Field values are given as the
// raw bytes they are stored as.

#include <cstdint>
#include <string>
#include <vector>

namespace tabscribe::dbf {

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
    // The date of the last update in the header (default 2024-05-06).
    TDbfBuilder& LastUpdate(int year, int month, int day);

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
    int FYear = 2024, FMonth = 5, FDay = 6;
    std::vector<TSpec> FFields;
    std::string FRecords;
    uint32_t FRecordCount = 0;
};

// `text` right-aligned in `length` blanks, as N fields store numbers.
std::string Right(const std::string& text, int length);

} // namespace tabscribe::dbf
