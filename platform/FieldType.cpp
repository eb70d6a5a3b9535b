/*
 * Turns a field type into its enumerator name or into wording for a message, by using the type's
 * ordinal as an index into a constant table. Both tables follow the order of TFieldType, so a new
 * type needs its entry at the same position in each and a higher FieldTypeCount. The returned
 * views point at string literals and stay valid for the whole run.
 */
#include "platform/FieldType.h"

#include <array>

namespace tabscribe {

std::string_view FieldTypeName(TFieldType type)
{
    // The array's size is fixed by FieldTypeCount. One entry too many does not compile, but one
    // too few does and leaves an empty name at the end, and a swapped pair goes unnoticed too.
    static constexpr std::array<std::string_view, FieldTypeCount> names
        = {"ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
           "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
           "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
           "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
           "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet"};
    const int ordinal = static_cast<int>(type);
    // The enum is based on int, so a cast can produce a number that is no enumerator. Such a
    // value, 30 or -1 for instance, reads as unknown instead of indexing past the table.
    if (ordinal < 0 || ordinal >= FieldTypeCount)
        return "ftUnknown";
    return names[static_cast<size_t>(ordinal)];
}

std::string_view FieldTypeDescription(TFieldType type)
{
    // Each entry carries its own article, so it fits into a sentence as it stands. The position
    // decides the meaning: ftMemo is 16, and entry 16 is the memo text here as in the table of
    // names.
    static constexpr std::array<std::string_view, FieldTypeCount> descriptions = {"a column of unknown type",
                                                                                  "a text column",
                                                                                  "a small integer column",
                                                                                  "an integer column",
                                                                                  "an unsigned small integer column",
                                                                                  "a true/false column",
                                                                                  "a floating-point column",
                                                                                  "a currency column",
                                                                                  "a fixed-point decimal column",
                                                                                  "a date column",
                                                                                  "a time column",
                                                                                  "a date-and-time column",
                                                                                  "a fixed-length binary column",
                                                                                  "a variable-length binary column",
                                                                                  "an auto-increment column",
                                                                                  "a binary (blob) column",
                                                                                  "a memo (long text) column",
                                                                                  "a picture column",
                                                                                  "a formatted memo column",
                                                                                  "a Paradox OLE column",
                                                                                  "a dBase OLE column",
                                                                                  "a typed binary column",
                                                                                  "a cursor column",
                                                                                  "a fixed-length text column",
                                                                                  "a Unicode text column",
                                                                                  "a large integer column",
                                                                                  "a structured column",
                                                                                  "an array column",
                                                                                  "a reference column",
                                                                                  "a nested table column"};
    const int ordinal = static_cast<int>(type);
    // Entry 0 belongs to ftUnknown, so a number outside the enum is described the same way as a
    // type that is not known. It must remain first for this to hold.
    if (ordinal < 0 || ordinal >= FieldTypeCount)
        return descriptions[0];
    // The cast to size_t comes after the check, since a negative ordinal would turn into a huge
    // index.
    return descriptions[static_cast<size_t>(ordinal)];
}

} // namespace tabscribe
