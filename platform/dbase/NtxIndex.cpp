#include "platform/dbase/NtxIndex.h"

#include "platform/Text.h"
#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/IndexKey.h"
#include "platform/dbase/NameSlot.h"

#include <optional>

namespace tabscribe::dbase {

namespace {

constexpr size_t HeaderBytes = 281; // up to the descending flag
constexpr size_t KeyAt = 22;
constexpr size_t KeyLength = 256;
constexpr size_t UniqueAt = 278;
constexpr size_t DescendingAt = 280;
constexpr uint16_t CompoundFlag = 0x8000; // Harbour: several tags in one file

// Clipper writes 6 (Summer '87: 3); Harbour adds flags above the low bits.
bool IsNtxSignature(uint16_t signature)
{
    const unsigned kind = signature & 0x07u;
    return kind == 0x03 || kind == 0x06 || kind == 0x07;
}

// The column a part of the key names: "LAST", "test2->Last" or
// "FIELD->LAST"; null when the part is anything else.
const TColumn* NamedColumn(std::string_view part, std::string_view tableAlias, const std::vector<TColumn>& columns)
{
    part = Trimmed(part);
    if (const size_t arrow = part.find("->"); arrow != std::string_view::npos) {
        const std::string_view alias = Trimmed(part.substr(0, arrow));
        if (!SameText(alias, tableAlias) && !SameText(alias, "FIELD"))
            return nullptr;
        part = Trimmed(part.substr(arrow + 2));
    }
    for (const TColumn& column : columns)
        if (SameText(part, column.Name))
            return &column;
    return nullptr;
}

// The fields of a key made of fields joined by "+", or the reason it is
// left out.
std::optional<std::string> KeyFields(std::string_view key, std::string_view tableAlias,
                                     const std::vector<TColumn>& columns, std::string& reason)
{
    std::vector<const TColumn*> named;
    for (size_t from = 0;;) {
        const size_t plus = key.find('+', from);
        const TColumn* column = NamedColumn(key.substr(from, plus - from), tableAlias, columns);
        if (!column) {
            reason = "its key " + std::string(key) + " is no field and no fields joined by +";
            return std::nullopt;
        }
        named.push_back(column);
        if (plus == std::string_view::npos)
            break;
        from = plus + 1;
    }
    std::string fields;
    for (const TColumn* column : named) {
        // "+" joins texts; of numbers it makes a sum, of a date a later date.
        if (named.size() > 1 && column->Mapping.Kind != TValueKind::Text) {
            reason = "its key " + std::string(key) + " adds to the field " + column->Name
                + ", which is no character field, so it is no list of fields";
            return std::nullopt;
        }
        fields += (fields.empty() ? "" : ";") + column->Name;
    }
    return fields;
}

} // namespace

TIndexDef ReadNtxIndex(const bytes::TByteView& ntx, const std::string& name, std::string_view tableAlias,
                       const bytes::TCodePageDecoder& decoder, const std::vector<TColumn>& columns)
{
    const std::string_view header = ntx.Slice(0, HeaderBytes, "the index header");
    const uint16_t signature = bytes::LittleEndian16(header, 0);
    if (!IsNtxSignature(signature))
        ThrowDamaged(ntx.FileName(), "the file is no Clipper index (signature " + std::to_string(signature) + ")");
    TIndexDef index;
    index.Name = name;
    if (bytes::Byte(header, UniqueAt) != 0)
        index.Options |= ixUnique;
    if (bytes::Byte(header, DescendingAt) != 0)
        index.Options |= ixDescending;
    if ((signature & CompoundFlag) != 0) {
        index.Options |= ixExpression;
        index.LeftOut = "the file holds several tags, which this reader does not read";
        return index;
    }
    const std::string key = decoder.Decode(Trimmed(NameInSlot(header.substr(KeyAt, KeyLength))));
    std::string reason;
    if (const std::optional<std::string> fields = KeyFields(key, tableAlias, columns, reason)) {
        index.Fields = *fields;
        return index;
    }
    index.Options |= ixExpression;
    index.LeftOut = reason;
    return index;
}

} // namespace tabscribe::dbase
