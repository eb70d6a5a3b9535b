/*
 * Reads the field checks and table lookups of a .VAL file. ReadValidityChecks walks the entries
 * with one running offset: the fixed part of an entry says which variable parts follow, and each
 * part read moves the offset on, so the next entry is found only if every length was right.
 * Anything inconsistent therefore ends the reading with an error instead of being skipped.
 */
#include "platform/paradox/ValidityChecks.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "platform/paradox/ValueDecoder.h"

#include <set>

namespace tabscribe::paradox {

namespace {

// The layout written by Paradox 3.x (byte 1 holds 1): a header of 0x35
// bytes, mostly the writer's memory, then one entry per field with checks
// up to the end of the file. An entry is 28 bytes, then what its pointers
// say is there: the lookup block, minimum, maximum, default (each as the
// field is stored in a record) and the picture.
constexpr uint8_t kLayout3 = 0x01;
constexpr size_t kEntriesStart = 0x35;
constexpr size_t kEntrySize = 28;
constexpr size_t kLookupBlockSize = 80;

// Reads one value at the offset and moves the offset past it. Bytes that are all zero mean null
// but still take up the field's full length. On a conversion error the offset has not moved yet,
// so the message points at the start of the value.
TFieldValue StoredValue(const bytes::TByteView& val, size_t& at, const TParadoxField& field,
                        const bytes::TCodePageDecoder& codePage, const char* what)
{
    const std::string_view bytes = val.Slice(at, field.Length, what);
    if (IsAllZero(bytes)) {
        at += field.Length;
        return {};
    }
    try {
        TFieldValue value = DecodeParadoxValue(field, bytes, codePage);
        at += field.Length;
        return value;
    } catch (const EConvertError& error) {
        val.FailAt(at, std::string(what) + " of field \"" + field.Name + "\": " + error.what());
    }
}

std::string TableNameOf(std::string_view file)
{
    // The directory goes first, so that a dot in it cannot be taken for the extension:
    // "my.dir/Orders" and "C:Orders.DB" both give "Orders".
    const size_t slash = file.find_last_of("\\/:");
    if (slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    const size_t dot = file.rfind('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

} // namespace

TParadoxValidity ReadValidityChecks(const bytes::TByteView& val, const TParadoxHeader& header,
                                    const bytes::TCodePageDecoder& codePage)
{
    // A file of exactly 0x35 bytes passes and gives an empty result, as the loop below then has no
    // entry to read.
    if (val.Size() < kEntriesStart)
        val.Fail("too short for validity checks (" + std::to_string(val.Size()) + " bytes)");
    if (const uint8_t layout = val.U8(1); layout != kLayout3)
        val.Fail("validity checks of a layout not known (byte 1 holds " + std::to_string(layout) + ")");
    TParadoxValidity validity;
    std::set<size_t> seen;
    for (size_t at = kEntriesStart; at < val.Size();) {
        const size_t entry = at;
        // Stored 0-based, unlike the field numbers in index files; messages add 1.
        const size_t field = val.U8(entry);
        if (field >= header.Fields.size())
            val.FailAt(entry,
                       "validity check of field " + std::to_string(field + 1) + " of a table of "
                           + std::to_string(header.Fields.size()) + " fields");
        if (!seen.insert(field).second)
            val.FailAt(entry, "a second validity check of field " + std::to_string(field + 1));
        const TParadoxField& described = header.Fields[field];
        const size_t pictureLength = val.U8(entry + 1);
        // The stored pointers are only tested for being nonzero, never followed: what they stand
        // for is found by its place after the entry.
        const bool lookup = val.U32(entry + 4) != 0 || val.U32(entry + 8) != 0;
        const bool hasMinimum = val.U32(entry + 12) != 0;
        const bool hasMaximum = val.U32(entry + 16) != 0;
        const bool hasDefault = val.U32(entry + 20) != 0;
        const bool hasPicture = val.U32(entry + 24) != 0;
        // Also ensures that a picture has at least one byte, which picture.back() below relies on.
        if (hasPicture != (pictureLength > 0))
            val.FailAt(entry, "a picture length that does not match its pointer");
        if ((hasMinimum || hasMaximum || hasDefault) && IsParadoxBlobType(described.TypeCode))
            val.FailAt(entry, "a range or default for a blob field");
        TParadoxFieldCheck check;
        check.Field = field;
        check.Required = val.U8(entry + 2) != 0;
        // The parts follow in the order of the ifs below, which must not change. For a 4-byte
        // field with a minimum, a default and a 3-byte picture the entry takes 28 + 4 + 4 + 3 = 39
        // bytes, so one at offset 53 is followed by the next at 92.
        at = entry + kEntrySize;
        if (lookup) {
            const std::string_view block = val.Slice(at, kLookupBlockSize, "table lookup");
            const std::string_view file = block.substr(0, block.find('\0'));
            // Equal sizes mean that no NUL was found in the 80 bytes, so the name has no end.
            if (file.empty() || file.size() == block.size())
                val.FailAt(at, "a table lookup without a table name");
            TParadoxReference reference;
            reference.ChildFields.push_back(described.Name);
            reference.ParentTable = TableNameOf(codePage.Decode(file));
            reference.Lookup = true;
            validity.References.push_back(std::move(reference));
            at += kLookupBlockSize;
        }
        if (hasMinimum)
            check.Minimum = StoredValue(val, at, described, codePage, "minimum");
        if (hasMaximum)
            check.Maximum = StoredValue(val, at, described, codePage, "maximum");
        if (hasDefault)
            check.Default = StoredValue(val, at, described, codePage, "default");
        if (hasPicture) {
            const std::string_view picture = val.Slice(at, pictureLength, "picture");
            // The length counts the closing NUL, which must be the only one: a picture of 3
            // characters has length 4.
            if (picture.back() != '\0' || picture.find('\0') != picture.size() - 1)
                val.FailAt(at, "a picture that does not end where its length says");
            check.Picture = codePage.Decode(picture.substr(0, picture.size() - 1));
            at += pictureLength;
        }
        validity.Fields.push_back(std::move(check));
    }
    return validity;
}

} // namespace tabscribe::paradox
