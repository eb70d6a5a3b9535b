#pragma once
// Writes a Paradox 7 table (.DB, and .MB for memos) with pxlib.
//
// pxlib converts Alpha values from UTF-8 to code page 1252 itself; memo text
// is converted here because pxlib stores blob bytes as given. A field left
// untouched in a record stays blank, which Paradox reads as NULL.

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <paradox.h>
}

namespace tabscribe::demo {

struct TParadoxField {
    std::string Name;
    char Type;    // pxfAlpha, pxfLong, ...
    int Length;   // bytes in the record (memo: leader + 10)
    int Decimals; // BCD only
};

class TParadoxRecord;

class TParadoxTableWriter {
public:
    // keyFields: the first keyFields fields form the primary key (0: none).
    // A .MB file is created beside the table when a field is a memo.
    TParadoxTableWriter(const std::filesystem::path& dbFile, const std::vector<TParadoxField>& fields, int keyFields);
    ~TParadoxTableWriter();
    TParadoxTableWriter(const TParadoxTableWriter&) = delete;
    TParadoxTableWriter& operator=(const TParadoxTableWriter&) = delete;

    TParadoxRecord NewRecord();
    void Append(TParadoxRecord& record);
    // Finishes the files. pxlib leaves memory addresses and the clock in
    // header fields that only matter at run time; they are cleared here so
    // that the same data always gives the same bytes.
    void Close();

private:
    friend class TParadoxRecord;
    size_t FieldIndex(const std::string& name) const;
    void Check(const char* what) const;
    void ClearRunTimeFields() const;

    std::filesystem::path FFile;
    std::vector<TParadoxField> FFields;
    std::vector<int> FOffsets;
    int FRecordSize = 0;
    pxdoc_t* FDoc = nullptr;
    std::string FError; // the last error pxlib reported
};

// One record being filled; fields are named as in the table.
class TParadoxRecord {
public:
    TParadoxRecord& Alpha(const std::string& field, const std::string& utf8);
    TParadoxRecord& Long(const std::string& field, int value);
    TParadoxRecord& Short(const std::string& field, short value);
    TParadoxRecord& Number(const std::string& field, double value); // Number and Money
    TParadoxRecord& Logical(const std::string& field, bool value);
    TParadoxRecord& Bcd(const std::string& field, const std::string& decimalText);
    TParadoxRecord& Date(const std::string& field, int year, int month, int day);
    TParadoxRecord& Time(const std::string& field, int hour, int minute, int second);
    TParadoxRecord& Timestamp(const std::string& field, int year, int month, int day, int hour, int minute, int second);
    TParadoxRecord& Memo(const std::string& field, const std::string& utf8);

private:
    friend class TParadoxTableWriter;
    TParadoxRecord(TParadoxTableWriter& table);
    char* At(const std::string& field, char type);

    TParadoxTableWriter& FTable;
    std::string FBytes;
};

} // namespace tabscribe::demo
