#include "platform/dbase/FieldTypes.h"

#include "platform/dbase/DbaseError.h"

namespace tabscribe::dbase {

namespace {

constexpr uint8_t BinaryFlag = 0x04;
constexpr uint8_t AutoIncrementFlag = 0x08;

TFieldMapping Numeric(const TDbaseField& field)
{
    const int length = static_cast<int>(field.Length);
    if (field.Decimals == 0 && length <= 9)
        return {ftInteger, 0, 0, TValueKind::Integer};
    if (field.Decimals == 0 && length <= 18)
        return {ftLargeint, 0, 0, TValueKind::Integer};
    return {ftBCD, static_cast<int>(field.Decimals), length, TValueKind::Decimal};
}

// Visual FoxPro's binary flag (NOCPTRANS) on C and V fields only stops code
// page translation inside FoxPro: the field still holds text. On M fields
// it marks memos that hold arbitrary bytes.
bool IsBinary(const TDbaseField& field)
{
    return (field.Flags & BinaryFlag) != 0;
}

// The mapping of one type letter, before the length check.
TFieldMapping Lookup(const TDbaseField& field, TDbaseFlavour flavour)
{
    const bool visualFoxPro = flavour == TDbaseFlavour::VisualFoxPro;
    const bool dBase7 = flavour == TDbaseFlavour::DBase7;
    const int length = static_cast<int>(field.Length);
    switch (field.Type) {
    case 'C':
        return {ftString, length, 0, TValueKind::Text};
    case 'N':
    case 'F':
        return Numeric(field);
    case 'D':
        return {ftDate, 0, 0, TValueKind::Date};
    case 'L':
        return {ftBoolean, 0, 0, TValueKind::Logical};
    case 'M':
        return IsBinary(field) ? TFieldMapping{ftBlob, 0, 0, TValueKind::MemoBinary}
                               : TFieldMapping{ftMemo, 0, 0, TValueKind::MemoText};
    case 'G':
        return {ftDBaseOle, 0, 0, TValueKind::MemoBinary};
    case 'P':
        return {ftGraphic, 0, 0, TValueKind::MemoBinary};
    case 'W':
        return {ftBlob, 0, 0, TValueKind::MemoBinary};
    case 'B':
        return visualFoxPro ? TFieldMapping{ftFloat, 0, 0, TValueKind::DoubleLittle}
                            : TFieldMapping{ftBlob, 0, 0, TValueKind::MemoBinary};
    case 'I':
        if (dBase7)
            return {ftInteger, 0, 0, TValueKind::Int32Sortable};
        return {(field.Flags & AutoIncrementFlag) ? ftAutoInc : ftInteger, 0, 0, TValueKind::Int32Little};
    case '+':
        return {ftAutoInc, 0, 0, dBase7 ? TValueKind::Int32Sortable : TValueKind::Int32Little};
    case 'O':
        return {ftFloat, 0, 0, TValueKind::DoubleSortable};
    case '@':
        // Harbour writes its timestamps into dBase III and FoxPro tables
        // the way Visual FoxPro writes T.
        return {ftDateTime, 0, 0, dBase7 ? TValueKind::Timestamp : TValueKind::JulianDateTime};
    case '=': // Harbour: the time of the record's last change
    case 'T':
        return {ftDateTime, 0, 0, TValueKind::JulianDateTime};
    case '^': // Harbour: the row version, a counter the engine keeps
        return {ftLargeint, 0, 0, TValueKind::Int64Little};
    case 'Y':
        return {ftBCD, 4, 19, TValueKind::Currency};
    case 'V':
        return {ftString, length, 0, TValueKind::VarText};
    case 'Q':
        return {ftVarBytes, length, 0, TValueKind::VarBytes};
    default:
        return {};
    }
}

// The stored length each kind needs; 0 when any length will do.
bool LengthFits(TValueKind kind, uint32_t length)
{
    switch (kind) {
    case TValueKind::Integer:
    case TValueKind::Decimal:
        return length >= 1 && length <= 254;
    case TValueKind::Date:
    case TValueKind::Currency:
    case TValueKind::DoubleLittle:
    case TValueKind::DoubleSortable:
    case TValueKind::JulianDateTime:
    case TValueKind::Timestamp:
    case TValueKind::Int64Little:
        return length == 8;
    case TValueKind::Logical:
        return length == 1;
    case TValueKind::MemoText:
    case TValueKind::MemoBinary:
        return length == 4 || length == 10;
    case TValueKind::Int32Little:
    case TValueKind::Int32Sortable:
        return length == 4;
    case TValueKind::VarText:
    case TValueKind::VarBytes:
        return length >= 1;
    default:
        return true;
    }
}

std::string Quoted(char letter)
{
    if (letter >= 0x21 && letter <= 0x7E)
        return std::string("'") + letter + "'";
    return "#" + std::to_string(static_cast<unsigned char>(letter));
}

} // namespace

TFieldMapping MapField(const TDbaseField& field, const std::string& fieldName, TDbaseFlavour flavour,
                       const std::string& file)
{
    const TFieldMapping mapping = Lookup(field, flavour);
    if (mapping.DataType == ftUnknown)
        ThrowDamaged(
            file, "field " + fieldName + " has the type " + Quoted(field.Type) + ", which this reader does not know");
    if (!LengthFits(mapping.Kind, field.Length))
        ThrowDamaged(file,
                     "field " + fieldName + " of type " + Quoted(field.Type) + " has the impossible length "
                         + std::to_string(field.Length));
    return mapping;
}

} // namespace tabscribe::dbase
