#include "platform/FieldType.h"

#include <array>

namespace tabscribe {

std::string_view FieldTypeName(TFieldType type)
{
    static constexpr std::array<std::string_view, FieldTypeCount> names = {
        "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean",
        "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime",
        "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic",
        "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",
        "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray",
        "ftReference", "ftDataSet"};
    const int ordinal = static_cast<int>(type);
    if (ordinal < 0 || ordinal >= FieldTypeCount)
        return "ftUnknown";
    return names[static_cast<size_t>(ordinal)];
}

} // namespace tabscribe
