/*
 * Builds a Paradox table through pxlib from values set by field name. The writer's constructor
 * lays out the record and creates the files, NewRecord gives a byte buffer that the typed setters
 * fill at each field's offset, Append passes that buffer to pxlib, and Close finishes the files. A
 * record refers back to its writer, so it must not outlive it or be filled after Close. Errors
 * pxlib reports are kept in FError and turned into exceptions; the text is not reset, so after one
 * error each later Append throws as well.
 */
#include "demo/legacy/ParadoxTableWriter.h"

#include "platform/bytes/CodePage.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tabscribe::demo {

namespace {

constexpr long kSdnOfDayZero = 1721425; // pxlib's day number of 0000-12-31

// The data pointer is the writer's FError. Warnings are dropped because any text there makes Check
// and Append throw.
void KeepError(pxdoc_t*, int level, const char* message, void* data)
{
    if (level != PX_Warning)
        *static_cast<std::string*>(data) = message;
}

// Counts days with 0001-01-01 as day 1; 1970-01-01 is 2440588 - 1721425 = 719163.
long ParadoxDay(int year, int month, int day)
{
    return PX_GregorianToSdn(year, month, day) - kSdnOfDayZero;
}

bool HasMemo(const std::vector<TParadoxField>& fields)
{
    for (const TParadoxField& field : fields)
        if (field.Type == pxfMemoBLOb)
            return true;
    return false;
}

// pxlib takes ownership of the field array and the names.
pxfield_t* PxFields(const std::vector<TParadoxField>& fields)
{
    // C allocations rather than new, because a C library takes them over and frees them.
    auto* defs = static_cast<pxfield_t*>(std::calloc(fields.size(), sizeof(pxfield_t)));
    for (size_t i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = strdup(fields[i].Name.c_str());
        defs[i].px_ftype = fields[i].Type;
        defs[i].px_flen = fields[i].Length;
        defs[i].px_fdc = fields[i].Decimals;
    }
    return defs;
}

} // namespace

TParadoxTableWriter::TParadoxTableWriter(const std::filesystem::path& dbFile, const std::vector<TParadoxField>& fields,
                                         int keyFields)
    : FFile(dbFile)
    , FFields(fields)
{
    // Offsets are running sums of the lengths. The fields of ORDERS.DB start at 0, 4, 8, 16, 20,
    // 28 and 29, and the record is 31 bytes.
    for (const TParadoxField& field : fields) {
        FOffsets.push_back(FRecordSize);
        FRecordSize += field.Length;
    }
    // pxlib keeps the address of FError, so the writer has to stay where it is; its copy
    // operations are deleted.
    FDoc = PX_new3(KeepError, nullptr, nullptr, nullptr, &FError);
    if (!FDoc)
        throw std::runtime_error("pxlib cannot start a table");
    const int type = keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    // A constructor that throws gets no destructor call, so the document is freed here first.
    if (PX_create_file(FDoc, PxFields(fields), static_cast<int>(fields.size()), dbFile.c_str(), type) < 0) {
        PX_delete(FDoc);
        throw std::runtime_error("pxlib cannot create " + dbFile.string() + ": " + FError);
    }
    // The header keeps the table name; the bare file name keeps it
    // independent of the build folder.
    PX_set_parameter(FDoc, "tablename", dbFile.filename().c_str());
    PX_set_parameter(FDoc, "targetencoding", "CP1252");
    PX_set_parameter(FDoc, "inputencoding", "UTF-8");
    if (keyFields > 0)
        PX_set_value(FDoc, "numprimkeys", static_cast<float>(keyFields));
    // The results of the setting calls above are not looked at; a refused setting shows only
    // through FError.
    Check("set up");
    if (HasMemo(fields)) {
        pxblob_t* blob = PX_new_blob(FDoc);
        std::filesystem::path mbFile = dbFile;
        mbFile.replace_extension(".MB");
        if (!blob || PX_create_blob_file(blob, mbFile.c_str()) < 0)
            throw std::runtime_error("pxlib cannot create " + mbFile.string() + ": " + FError);
        FDoc->px_blob = blob; // closed and freed by PX_close
    }
}

// Covers a writer abandoned before Close, as when an exception passes. Close sets FDoc to null, so
// nothing is freed twice.
TParadoxTableWriter::~TParadoxTableWriter()
{
    if (FDoc) {
        PX_close(FDoc);
        PX_delete(FDoc);
    }
}

// Call it once, after the last Append. The header is cleared last, when pxlib has let go of the
// file and can no longer write over the zeros.
void TParadoxTableWriter::Close()
{
    PX_close(FDoc);
    PX_delete(FDoc);
    FDoc = nullptr;
    ClearRunTimeFields();
}

// Header fields of a Paradox 4+ table that hold run-time values: two
// pointers at 0x16, two at 0x30, the update time at 0x60, and after the
// field descriptors (0x78, 2 bytes each) one pointer for the table name and
// one per field name.
void TParadoxTableWriter::ClearRunTimeFields() const
{
    // Opening for both in and out keeps the content; out alone would empty the finished table.
    std::fstream file(FFile, std::ios::in | std::ios::out | std::ios::binary);
    const auto clear = [&file](std::streamoff offset, size_t length) {
        const std::string zeros(length, '\0');
        file.seekp(offset);
        file.write(zeros.data(), static_cast<std::streamsize>(length));
    };
    clear(0x16, 8);
    clear(0x30, 8);
    clear(0x60, 4);
    // For the seven fields of ORDERS.DB this clears 4 + 28 = 32 bytes from 0x78 + 14 = 0x86.
    clear(0x78 + 2 * static_cast<std::streamoff>(FFields.size()), 4 + 4 * FFields.size());
    // One test is enough: after a failed open, seek or write the stream stays failed and the later
    // writes do nothing.
    if (!file)
        throw std::runtime_error("cannot finish " + FFile.string());
}

TParadoxRecord TParadoxTableWriter::NewRecord()
{
    return TParadoxRecord(*this);
}

void TParadoxTableWriter::Append(TParadoxRecord& record)
{
    if (PX_put_record(FDoc, record.FBytes.data()) < 0 || !FError.empty())
        throw std::runtime_error("pxlib cannot add a record to " + FFile.string() + ": " + FError);
}

// Names must match exactly, case included.
size_t TParadoxTableWriter::FieldIndex(const std::string& name) const
{
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name == name)
            return i;
    throw std::runtime_error(FFile.string() + " has no field " + name);
}

void TParadoxTableWriter::Check(const char* what) const
{
    if (!FError.empty())
        throw std::runtime_error("pxlib cannot " + std::string(what) + " " + FFile.string() + ": " + FError);
}

// Zero bytes are what Paradox takes for a blank field, so a setter that is not called leaves a
// NULL.
TParadoxRecord::TParadoxRecord(TParadoxTableWriter& table)
    : FTable(table)
    , FBytes(static_cast<size_t>(table.FRecordSize), '\0')
{
}

// The type check keeps a setter from writing a value of another width over the neighbouring
// fields. The pointer stays valid because FBytes is not resized after construction.
char* TParadoxRecord::At(const std::string& field, char type)
{
    const size_t index = FTable.FieldIndex(field);
    if (FTable.FFields[index].Type != type)
        throw std::runtime_error(FTable.FFile.string() + ": field " + field + " has another type");
    return FBytes.data() + FTable.FOffsets[index];
}

TParadoxRecord& TParadoxRecord::Alpha(const std::string& field, const std::string& utf8)
{
    const size_t index = FTable.FieldIndex(field);
    PX_put_data_alpha(FTable.FDoc, At(field, pxfAlpha), FTable.FFields[index].Length, const_cast<char*>(utf8.c_str()));
    FTable.Check("convert a value of");
    return *this;
}

// Serves autoincrement fields as well. For any other type At is asked for pxfLong and throws if
// the field is not one.
TParadoxRecord& TParadoxRecord::Long(const std::string& field, int value)
{
    const size_t index = FTable.FieldIndex(field);
    const char type = FTable.FFields[index].Type == pxfAutoInc ? pxfAutoInc : pxfLong;
    PX_put_data_long(FTable.FDoc, At(field, type), 4, value);
    return *this;
}

TParadoxRecord& TParadoxRecord::Short(const std::string& field, short value)
{
    PX_put_data_short(FTable.FDoc, At(field, pxfShort), 2, value);
    return *this;
}

// Money and Number fields both hold an eight-byte double, so only the type to check differs.
TParadoxRecord& TParadoxRecord::Number(const std::string& field, double value)
{
    const size_t index = FTable.FieldIndex(field);
    const char type = FTable.FFields[index].Type == pxfCurrency ? pxfCurrency : pxfNumber;
    PX_put_data_double(FTable.FDoc, At(field, type), 8, value);
    return *this;
}

TParadoxRecord& TParadoxRecord::Logical(const std::string& field, bool value)
{
    PX_put_data_byte(FTable.FDoc, At(field, pxfLogical), 1, value ? 1 : 0);
    return *this;
}

// The amount comes as text so that 0.05 is not first rounded to a binary fraction.
TParadoxRecord& TParadoxRecord::Bcd(const std::string& field, const std::string& decimalText)
{
    const size_t index = FTable.FieldIndex(field);
    PX_put_data_bcd(FTable.FDoc, At(field, pxfBCD), FTable.FFields[index].Decimals,
                    const_cast<char*>(decimalText.c_str()));
    return *this;
}

TParadoxRecord& TParadoxRecord::Date(const std::string& field, int year, int month, int day)
{
    PX_put_data_long(FTable.FDoc, At(field, pxfDate), 4, static_cast<int>(ParadoxDay(year, month, day)));
    return *this;
}

TParadoxRecord& TParadoxRecord::Time(const std::string& field, int hour, int minute, int second)
{
    // Milliseconds since midnight: 17:45:10 is 63910 seconds, stored as 63910000. A whole day,
    // 86400000, still fits an int.
    PX_put_data_long(FTable.FDoc, At(field, pxfTime), 4, ((hour * 60 + minute) * 60 + second) * 1000);
    return *this;
}

TParadoxRecord& TParadoxRecord::Timestamp(const std::string& field, int year, int month, int day, int hour, int minute,
                                          int second)
{
    // Computed in double because the count is far beyond 32 bits: midnight of 1970-01-01 is 719163
    // * 86400000 = 62135683200000, which a double still holds exactly.
    const double milliseconds
        = ParadoxDay(year, month, day) * 86400000.0 + ((hour * 60.0 + minute) * 60.0 + second) * 1000.0;
    PX_put_data_double(FTable.FDoc, At(field, pxfTimestamp), 8, milliseconds);
    return *this;
}

TParadoxRecord& TParadoxRecord::Memo(const std::string& field, const std::string& utf8)
{
    const size_t index = FTable.FieldIndex(field);
    // Encoded first, since the size passed on must count the bytes stored, not those of the UTF-8
    // text.
    std::string encoded = bytes::EncodeFromUtf8("CP1252", utf8);
    PX_put_data_blob(FTable.FDoc, At(field, pxfMemoBLOb), FTable.FFields[index].Length, encoded.data(),
                     static_cast<int>(encoded.size()));
    FTable.Check("store a memo of");
    return *this;
}

} // namespace tabscribe::demo
