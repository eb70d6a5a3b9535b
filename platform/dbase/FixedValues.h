#pragma once
// Decoders for the fixed-layout field kinds: each takes the field's bytes
// and returns its value, NULL for a blank field. `where` names the record
// and field; a value that cannot be read throws EDatabaseError naming `file`.

#include "platform/FieldValue.h"
#include "platform/dbase/DbaseError.h"

#include <string>
#include <string_view>

namespace tabscribe::dbase {

struct TValuePlace {
    const std::string& File;
    const TRecordPlace& Record;
    std::string_view Field; // the field's name
    // "record 3 (offset 900), field NAME"
    std::string Where() const { return Record.Text() + ", field " + std::string(Field); }
};

TFieldValue DecodeInteger(std::string_view bytes, const TValuePlace& place);
TFieldValue DecodeDecimal(std::string_view bytes, const TValuePlace& place);
// DecodeDecimal into `value`, reusing the text it holds.
void DecodeDecimalInto(std::string_view bytes, const TValuePlace& place, TFieldValue& value);
// YYYYMMDD; blanks, zeros or NULs are NULL; anything else that is no date fails.
TFieldValue DecodeDate(std::string_view bytes, const TValuePlace& place);
TFieldValue DecodeLogical(std::string_view bytes, const TValuePlace& place);
TFieldValue DecodeInt32Little(std::string_view bytes);
TFieldValue DecodeInt32Sortable(std::string_view bytes);
TFieldValue DecodeInt64Little(std::string_view bytes);
TFieldValue DecodeCurrency(std::string_view bytes);
TFieldValue DecodeDoubleLittle(std::string_view bytes);
TFieldValue DecodeDoubleSortable(std::string_view bytes);
TFieldValue DecodeJulianDateTime(std::string_view bytes, const TValuePlace& place);
TFieldValue DecodeTimestamp(std::string_view bytes, const TValuePlace& place);

} // namespace tabscribe::dbase
