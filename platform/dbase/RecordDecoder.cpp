/*
 * Cuts a record into fields by offset and length and turns each slice into a value of the kind its
 * column is mapped to. Decode walks the columns, and DecodeInto writes texts and decimals over the
 * old value while the other kinds go through DecodeColumn, which tests the null flag and hands the
 * slice to DecodeBytes. A failure in Decode becomes a mark in `failed`; calling DecodeColumn for
 * that column decodes the slice again and lets the error out. The decoder holds a reference to its
 * layout, so the layout must outlive it.
 */
#include "platform/dbase/RecordDecoder.h"

#include "platform/Errors.h"
#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/FixedValues.h"

namespace tabscribe::dbase {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    // Padding is cut at the right end only: "AB" followed by blanks and NULs gives "AB", leading
    // blanks stay, and an all-blank field gives an empty text, not NULL.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

// Some writers count a closing NUL into a memo's length; a NUL inside the
// text stays.
std::string_view WithoutTrailingNuls(std::string_view text)
{
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return text;
}

// The block number of a memo pointer: int32 in 4-byte fields, blank-padded
// decimal digits in 10-byte fields. 0 means "no memo".
uint32_t MemoBlock(std::string_view bytes, const TValuePlace& place)
{
    // The field's width alone selects the binary form; its bytes are not tested for digits.
    if (bytes.size() == 4)
        return bytes::LittleEndian32(bytes, 0);
    uint64_t block = 0;
    for (const char c : bytes) {
        // Blanks are skipped wherever they stand, so seven blanks and "123" give 123, and an
        // all-blank field leaves 0.
        if (c == ' ' || c == '\0')
            continue;
        // The limit is tested before multiplying: 0xFFFFFFFF / 10 is 429496729, so `block` can
        // reach at most 4294967299 here and the 64-bit sum cannot wrap.
        if (c < '0' || c > '9' || block > 0xFFFFFFFFu / 10)
            ThrowDamaged(place.File, place.Where() + " holds a memo pointer that is no block number");
        block = block * 10 + static_cast<uint64_t>(c - '0');
    }
    // Catches the few values the test in the loop lets through: "4294967296" passes there with
    // 429496729 before its last digit, and is refused here.
    if (block > 0xFFFFFFFFu)
        ThrowDamaged(place.File, place.Where() + " holds a memo pointer that is no block number");
    return static_cast<uint32_t>(block);
}

} // namespace

bool TRecordDecoder::IsDeferred(size_t column) const
{
    const TValueKind kind = FLayout.Columns[column].Mapping.Kind;
    return kind == TValueKind::MemoText || kind == TValueKind::MemoBinary;
}

void TRecordDecoder::Decode(std::string_view record, const TRecordPlace& place, std::vector<TFieldValue>& values,
                            std::vector<char>& failed) const
{
    // Values from the last record are kept, not cleared, because DecodeInto reuses their strings;
    // the marks in `failed` start at 0 for every record.
    values.resize(FLayout.Columns.size());
    failed.assign(FLayout.Columns.size(), 0);
    for (size_t i = 0; i < FLayout.Columns.size(); ++i) {
        if (IsDeferred(i)) {
            values[i] = TFieldValue();
            continue;
        }
        try {
            DecodeInto(i, record, place, values[i]);
        } catch (const EDatabaseError&) {
            // Without this reset the column could go on showing the last record's value.
            values[i] = TFieldValue();
            failed[i] = 1;
        }
    }
}

// Texts and decimals are the values that hold strings: they are written
// into the string the value already holds. Other kinds hold no heap memory.
void TRecordDecoder::DecodeInto(size_t index, std::string_view record, const TRecordPlace& place,
                                TFieldValue& value) const
{
    const TColumn& column = FLayout.Columns[index];
    const TValueKind kind = column.Mapping.Kind;
    // A text or decimal whose null bit is set also goes to DecodeColumn, which turns it into NULL.
    if ((kind != TValueKind::Text && kind != TValueKind::Decimal) || FlagIsSet(record, column.Field.NullBit)) {
        value = DecodeColumn(index, record, place);
        return;
    }
    const std::string_view bytes = record.substr(column.Field.Offset, column.Field.Length);
    // An error thrown here carries no bytes added by DecodeColumn; Decode drops it, and a later
    // DecodeColumn raises it with them.
    if (kind == TValueKind::Decimal)
        return DecodeDecimalInto(bytes, TValuePlace{FLayout.DataFile, place, column.Name}, value);
    // The value may hold no string, for example after a NULL in the last record; then a new string
    // is put in its place.
    std::string* text = std::get_if<std::string>(&value);
    if (!text)
        text = &value.emplace<std::string>();
    FLayout.Decoder->DecodeInto(WithoutTrailingBlanks(bytes), *text);
}

bool TRecordDecoder::FlagIsSet(std::string_view record, int bit) const
{
    // A negative bit number, or a table without a flags field, reads as a flag that is not set.
    if (bit < 0 || !FLayout.NullFlags)
        return false;
    // Flags are counted from the lowest bit of the first byte: bit 10 lies in byte 1 and is
    // shifted down by 2.
    const size_t at = FLayout.NullFlags->Offset + static_cast<size_t>(bit / 8);
    return (bytes::Byte(record, at) >> (bit % 8) & 1) != 0;
}

TFieldValue TRecordDecoder::DecodeColumn(size_t index, std::string_view record, const TRecordPlace& place) const
{
    const TColumn& column = FLayout.Columns[index];
    if (FlagIsSet(record, column.Field.NullBit))
        return {};
    const std::string_view bytes = record.substr(column.Field.Offset, column.Field.Length);
    try {
        return DecodeBytes(column, bytes, record, TValuePlace{FLayout.DataFile, place, column.Name});
    } catch (const EDatabaseError& error) {
        // The stored bytes go along, so that a run going on past the value
        // can say what the record held.
        if (error.HasRawBytes())
            throw;
        throw EDatabaseError(error.what(), std::string(bytes));
    }
}

TFieldValue TRecordDecoder::DecodeBytes(const TColumn& column, std::string_view bytes, std::string_view record,
                                        const TValuePlace& place) const
{
    switch (column.Mapping.Kind) {
    case TValueKind::Text:
        return FLayout.Decoder->Decode(WithoutTrailingBlanks(bytes));
    // Unlike Text, the variable-length kinds keep trailing blanks, since their length is stored
    // and not inferred from padding.
    case TValueKind::VarText:
        return FLayout.Decoder->Decode(VarPart(column, bytes, record, place));
    case TValueKind::VarBytes:
        return std::string(VarPart(column, bytes, record, place));
    case TValueKind::Integer:
        return DecodeInteger(bytes, place);
    case TValueKind::Decimal:
        return DecodeDecimal(bytes, place);
    case TValueKind::Date:
        return DecodeDate(bytes, place);
    case TValueKind::Logical:
        return DecodeLogical(bytes, place);
    case TValueKind::MemoText:
    case TValueKind::MemoBinary:
        return DecodeMemo(column, bytes, place);
    case TValueKind::Int32Little:
        return DecodeInt32Little(bytes);
    case TValueKind::Int32Sortable:
        return DecodeInt32Sortable(bytes);
    case TValueKind::Int64Little:
        return DecodeInt64Little(bytes);
    case TValueKind::Currency:
        return DecodeCurrency(bytes);
    case TValueKind::DoubleLittle:
        return DecodeDoubleLittle(bytes);
    case TValueKind::DoubleSortable:
        return DecodeDoubleSortable(bytes);
    case TValueKind::JulianDateTime:
        return DecodeJulianDateTime(bytes, place);
    case TValueKind::Timestamp:
        return DecodeTimestamp(bytes, place);
    }
    return {};
}

// A V or Q value shorter than its field keeps its length in the field's last byte.
std::string_view TRecordDecoder::VarPart(const TColumn& column, std::string_view bytes, std::string_view record,
                                         const TValuePlace& place) const
{
    // A clear length bit means that the value fills the whole field, so the last byte is data.
    if (!FlagIsSet(record, column.Field.LengthBit))
        return bytes;
    const size_t length = bytes::Byte(bytes, bytes.size() - 1);
    // The length byte takes up one place itself: in a field of 10 bytes, 9 is the largest length
    // accepted, and a 3 there gives the first 3 bytes.
    if (length >= bytes.size())
        ThrowDamaged(FLayout.DataFile,
                     place.Where() + " gives the length " + std::to_string(length) + ", more than the field holds");
    return bytes.substr(0, length);
}

TFieldValue TRecordDecoder::DecodeMemo(const TColumn& column, std::string_view bytes, const TValuePlace& place) const
{
    const uint32_t block = MemoBlock(bytes, place);
    // Tested before the memo file is looked at, so that an empty memo is NULL even when that file
    // is missing.
    if (block == 0)
        return {};
    if (!FLayout.Memo)
        ThrowDamaged(FLayout.DataFile,
                     place.Where() + " refers to memo block " + std::to_string(block) + ", but the memo file "
                         + FLayout.MissingMemoFile);
    std::string memo = FLayout.Memo->Read(block, "\"" + FLayout.DataFile + "\", " + place.Where());
    // Binary memos are returned as read; closing NULs are cut from texts alone, before conversion.
    if (column.Mapping.Kind == TValueKind::MemoText)
        return FLayout.Decoder->Decode(WithoutTrailingNuls(memo));
    return memo;
}

} // namespace tabscribe::dbase
