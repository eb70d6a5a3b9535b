#pragma once
// Writes a dBase III+ table of the demo: the .DBF (through TDbfBuilder) and,
// when a field is a memo, its .DBT (512-byte blocks, each memo ended by two 1A bytes).
//
// Values are given as text in UTF-8 and stored in code page 1252 (language
// driver 03): C fields left-aligned, N fields right-aligned as given, D as
// YYYYMMDD, L as T/F; an empty text is a blank value (NULL when read).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tabscribe::demo {

struct TDbaseField {
    std::string Name; // at most 10 characters
    char Type;        // C, N, D, L, M
    int Length;
    int Decimals;
};

struct TDbaseRecord {
    std::vector<std::string> Values; // one per field
    bool Deleted = false;
};

struct TDbaseDate {
    int Year, Month, Day;
};

class TDbaseTableWriter {
public:
    // lastUpdate goes into the header; the demo passes a fixed date so that
    // every build writes the same bytes.
    TDbaseTableWriter(std::vector<TDbaseField> fields, TDbaseDate lastUpdate);

    void Add(TDbaseRecord record);
    // Writes NAME.DBF (and NAME.DBT) for dbfFile = NAME.DBF.
    void Write(const std::filesystem::path& dbfFile) const;

private:
    bool HasMemo() const;
    std::string FieldValue(const TDbaseField& field, const std::string& value, std::string& memoFile) const;

    std::vector<TDbaseField> FFields;
    TDbaseDate FLastUpdate;
    std::vector<TDbaseRecord> FRecords;
};

} // namespace tabscribe::demo
