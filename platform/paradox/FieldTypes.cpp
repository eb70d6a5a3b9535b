/*
 * Maps field type codes to the reported data types and checks the size codes that come with them.
 * One table drives both: ParadoxFieldLength uses it to decide how many record bytes a field takes,
 * and ParadoxFieldDef to describe the field to callers. BCD is handled apart in both, because its
 * size code counts decimals, not bytes.
 */
#include "platform/paradox/FieldTypes.h"

namespace tabscribe::paradox {

namespace {

struct TTypeInfo {
    uint8_t Code;
    TFieldType DataType;
    size_t FixedLength; // 0: the size code is the length
};

constexpr TTypeInfo kTypes[] = {
    {pxAlpha, ftString, 0},   {pxDate, ftDate, 4},          {pxShort, ftSmallint, 2},  {pxLong, ftInteger, 4},
    {pxMoney, ftCurrency, 8}, {pxNumber, ftFloat, 8},       {pxLogical, ftBoolean, 1}, {pxMemo, ftMemo, 0},
    {pxBinary, ftBlob, 0},    {pxFmtMemo, ftFmtMemo, 0},    {pxOle, ftParadoxOle, 0},  {pxGraphic, ftGraphic, 0},
    {pxTime, ftTime, 4},      {pxTimestamp, ftDateTime, 8}, {pxAutoInc, ftAutoInc, 4}, {pxBcd, ftBCD, BcdLength},
    {pxBytes, ftBytes, 0},
};

const TTypeInfo* FindType(uint8_t code)
{
    for (const TTypeInfo& info : kTypes)
        if (info.Code == code)
            return &info;
    return nullptr;
}

std::string Hex(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Shows the low byte only, always with two digits: 12 gives "0x0C".
    return std::string("0x") + digits[value >> 4 & 15] + digits[value & 15];
}

} // namespace

bool IsParadoxBlobType(uint8_t typeCode)
{
    // Relies on the five blob codes being consecutive, 0x0C to 0x10; a blob type with a code
    // outside that range would be missed.
    return typeCode >= pxMemo && typeCode <= pxGraphic;
}

size_t ParadoxFieldLength(uint8_t typeCode, uint8_t sizeCode, std::string& problem)
{
    // The caller must pass an empty problem, as the returns below take any text in it for a
    // failure.
    const TTypeInfo* info = FindType(typeCode);
    if (!info) {
        problem = "unknown field type " + Hex(typeCode);
        return 0;
    }
    // Must come before the FixedLength test, which would compare the number of decimals with 17.
    if (typeCode == pxBcd) {
        if (sizeCode > BcdPrecision)
            problem = "a BCD field with " + std::to_string(sizeCode) + " decimals";
        return problem.empty() ? BcdLength : 0;
    }
    // A pxLong must say 4, for example. A blob may say exactly 10, which leaves no room for a
    // leader but is valid.
    if (info->FixedLength != 0 && sizeCode != info->FixedLength)
        problem = "field type " + Hex(typeCode) + " with length " + std::to_string(sizeCode);
    else if (IsParadoxBlobType(typeCode) && sizeCode < BlobPointerLength)
        problem = "a blob field with length " + std::to_string(sizeCode);
    else if (sizeCode == 0)
        problem = "a field of length 0";
    return problem.empty() ? sizeCode : 0;
}

TFieldDef ParadoxFieldDef(const TParadoxField& field)
{
    TFieldDef def;
    def.Name = field.Name;
    const TTypeInfo* info = FindType(field.TypeCode);
    // Unknown codes are reported as ftUnknown here, while ParadoxFieldLength treats them as a
    // problem.
    def.DataType = info ? info->DataType : ftUnknown;
    if (field.TypeCode == pxBcd) {
        def.Size = field.SizeCode;
        def.Precision = BcdPrecision;
    } else if (IsParadoxBlobType(field.TypeCode)) {
        // Size is the leader's length: a field of 30 bytes reports 20. The subtraction needs a
        // Length that ParadoxFieldLength has accepted.
        def.Size = static_cast<int>(field.Length - BlobPointerLength);
    } else if (field.TypeCode == pxAlpha || field.TypeCode == pxBytes) {
        def.Size = static_cast<int>(field.Length);
    }
    return def;
}

} // namespace tabscribe::paradox
