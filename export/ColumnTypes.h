#pragma once
// The column type of each field of a table as the target can hold it: the
// dialect's type template, a capped NUMERIC precision, and the long text
// type for string fields wider than the target's VARCHAR or than its row.

#include "export/Dialect.h"
#include "platform/Driver.h"

#include <string>
#include <vector>

namespace tabscribe {

// One type text per field definition ("" where the dialect has none).
// indexed[i] marks a field that an index lists: such fields keep their
// VARCHAR while another string field can still take the long type.
std::vector<std::string> ColumnTypes(const std::vector<TFieldDef>& defs, const TDialect& dialect,
                                     const std::vector<bool>& indexed);

// True when an exact decimal text ("-123.4500") fits NUMERIC(precision,
// scale) without rounding.
bool DecimalFits(const std::string& text, int precision, int scale);

} // namespace tabscribe
