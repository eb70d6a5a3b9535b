#include "platform/dbase/FieldDescriptors.h"

#include "platform/bytes/Endian.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/NameSlot.h"

#include <algorithm>

namespace tabscribe::dbase {

namespace {

constexpr char EndOfDescriptors = 0x0D;

TDbaseField DecodeDescriptor(std::string_view slot, TDbaseFlavour flavour)
{
    TDbaseField field;
    if (flavour == TDbaseFlavour::DBase2) {
        field.RawName = std::string(NameInSlot(slot.substr(0, 11)));
        field.Type = slot[11];
        field.Length = bytes::Byte(slot, 12);
        field.Decimals = bytes::Byte(slot, 15);
    } else if (flavour == TDbaseFlavour::DBase7) {
        field.RawName = std::string(NameInSlot(slot.substr(0, 32)));
        field.Type = slot[32];
        field.Length = bytes::Byte(slot, 33);
        field.Decimals = bytes::Byte(slot, 34);
        if (field.Type == '+')
            field.NextValue = bytes::LittleEndian32(slot, 40);
    } else {
        field.RawName = std::string(NameInSlot(slot.substr(0, 11)));
        field.Type = slot[11];
        field.Length = bytes::Byte(slot, 16);
        field.Decimals = bytes::Byte(slot, 17);
        if (flavour == TDbaseFlavour::VisualFoxPro) {
            field.Flags = bytes::Byte(slot, 18);
            if (field.Flags & 0x08) // auto-increment: next key, then the step
                field.NextValue = bytes::LittleEndian32(slot, 19);
        }
    }
    // Character fields longer than 255 keep the high byte of the length in
    // the decimals byte (FoxPro, Clipper).
    if (field.Type == 'C' && flavour != TDbaseFlavour::DBase2) {
        field.Length |= field.Decimals << 8;
        field.Decimals = 0;
    }
    return field;
}

// The descriptors end with their end mark inside the header: a header
// length that ends before the mark would cut the fields and read records
// from the descriptor area.
std::vector<TDbaseField> DecodeDescriptors(std::string_view area, const TDbaseHeader& header, const std::string& file)
{
    std::vector<TDbaseField> fields;
    size_t at = 0;
    while (at < area.size() && area[at] != EndOfDescriptors && at + header.DescriptorSize <= area.size()) {
        fields.push_back(DecodeDescriptor(area.substr(at, header.DescriptorSize), header.Flavour));
        at += header.DescriptorSize;
    }
    const uint64_t markAt = header.DescriptorsStart + at;
    if (at >= area.size() || area[at] != EndOfDescriptors)
        ThrowDamaged(file,
                     "the header length " + std::to_string(header.HeaderLength)
                         + " ends inside the field descriptors (no end mark 0x0D by offset " + std::to_string(markAt)
                         + ", after " + std::to_string(fields.size()) + " fields)");
    // A table without fields (records of the deletion flag alone) exists;
    // record bytes that no descriptor covers mean descriptors were lost.
    if (fields.empty() && header.RecordLength > 1)
        ThrowDamaged(file,
                     "the header has no field descriptors (end mark 0x0D at offset " + std::to_string(markAt)
                         + ", header length " + std::to_string(header.HeaderLength) + ", record length "
                         + std::to_string(header.RecordLength) + ")");
    return fields;
}

uint64_t BytesPerRecord(const std::vector<TDbaseField>& fields)
{
    uint64_t bytes = 1;
    for (const TDbaseField& field : fields)
        bytes += field.Length;
    return bytes;
}

// Excel writes a decimal count on character fields, which reads as the
// high byte of a long field's length. When the lengths then miss the
// record length and the low bytes alone make it, the low bytes are the
// lengths.
void DropDecimalsOfCharacterFields(std::vector<TDbaseField>& fields, const TDbaseHeader& header)
{
    if (BytesPerRecord(fields) == header.RecordLength)
        return;
    std::vector<TDbaseField> low = fields;
    for (TDbaseField& field : low)
        if (field.Type == 'C')
            field.Length &= 0xFF;
    if (BytesPerRecord(low) == header.RecordLength)
        fields = std::move(low);
}

void PlaceFields(std::vector<TDbaseField>& fields, const TDbaseHeader& header, const std::string& file)
{
    // A table without fields may give the record length 0: nothing to place.
    if (fields.empty())
        return;
    uint64_t offset = 1;
    for (TDbaseField& field : fields) {
        field.Offset = static_cast<uint32_t>(offset);
        offset += field.Length;
    }
    if (offset > header.RecordLength)
        ThrowDamaged(file,
                     "the fields need " + std::to_string(offset) + " bytes per record, but the header gives "
                         + std::to_string(header.RecordLength));
}

// Visual FoxPro numbers the _NullFlags bits field by field: first the
// "shorter than the field" bit of a V or Q field, then the NULL bit of a
// nullable field.
void AssignNullBits(TFieldLayout& layout, const std::string& file)
{
    const auto found = std::find_if(layout.Fields.begin(), layout.Fields.end(),
                                    [](const TDbaseField& field) { return field.IsHidden(); });
    if (found == layout.Fields.end())
        return;
    layout.NullFlagsField = static_cast<int>(found - layout.Fields.begin());
    const int available = static_cast<int>(found->Length) * 8;
    int next = 0;
    for (TDbaseField& field : layout.Fields) {
        if (field.IsHidden())
            continue;
        if (field.Type == 'V' || field.Type == 'Q')
            field.LengthBit = next++;
        if (field.Flags & 0x02)
            field.NullBit = next++;
    }
    if (next > available)
        ThrowDamaged(file,
                     "the _NullFlags field has " + std::to_string(available) + " bits, but the fields need "
                         + std::to_string(next));
}

} // namespace

TFieldLayout ReadFieldDescriptors(const bytes::TByteView& data, const TDbaseHeader& header)
{
    const uint64_t end = std::min<uint64_t>(header.HeaderLength, data.Size());
    const std::string_view area = end > header.DescriptorsStart
        ? data.Slice(header.DescriptorsStart, static_cast<size_t>(end - header.DescriptorsStart),
                     "the field descriptors")
        : std::string_view();
    TFieldLayout layout;
    layout.Fields = DecodeDescriptors(area, header, data.FileName());
    if (header.Flavour != TDbaseFlavour::DBase2)
        DropDecimalsOfCharacterFields(layout.Fields, header);
    PlaceFields(layout.Fields, header, data.FileName());
    if (header.Flavour == TDbaseFlavour::VisualFoxPro)
        AssignNullBits(layout, data.FileName());
    return layout;
}

} // namespace tabscribe::dbase
