/*
 * Chooses the SQL type text of each column, and tests whether a decimal text fits a NUMERIC.
 * ColumnTypes first flags the string fields too wide for a VARCHAR, then lets FitRow flag more
 * until the row fits, and only then asks the dialect for the texts.
 */
#include "export/ColumnTypes.h"

#include <algorithm>

namespace tabscribe {

namespace {

bool IsVarcharType(TFieldType type)
{
    return type == ftString || type == ftWideString;
}

// Bytes a column takes in the row, as ROW_SIZE_LIMIT counts them.
int RowBytes(const TFieldDef& def, bool longType, const TDialect& dialect)
{
    // A string of 100 characters at 4 bytes each counts 402; any other column, long texts
    // included, counts a flat 20.
    if (IsVarcharType(def.DataType) && !longType)
        return def.Size * dialect.FRowSizeCharBytes + 2;
    return 20;
}

// The string fields that take the long type so that the row fits: the
// widest first (the earlier of two equally wide), fields outside every
// index before indexed ones.
void FitRow(const std::vector<TFieldDef>& defs, const TDialect& dialect, const std::vector<bool>& indexed,
            std::vector<bool>& longType)
{
    long total = 0;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < defs.size(); ++i) {
        total += RowBytes(defs[i], longType[i], dialect);
        if (IsVarcharType(defs[i].DataType) && !longType[i])
            candidates.push_back(i);
    }
    // Indexes past the end of indexed count as not indexed, so a shorter or empty vector will do.
    std::stable_sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
        const bool indexedA = a < indexed.size() && indexed[a], indexedB = b < indexed.size() && indexed[b];
        if (indexedA != indexedB)
            return !indexedA;
        return defs[a].Size > defs[b].Size;
    });
    // With a limit of 1000 and 4 bytes a character, an unindexed 200 and an indexed 100 count 802
    // + 402 = 1204. The first turns long, leaving 422, and the second stays. Running out of
    // candidates raises no error.
    for (size_t i : candidates) {
        if (total <= dialect.FRowSizeLimit)
            break;
        total -= RowBytes(defs[i], false, dialect) - RowBytes(defs[i], true, dialect);
        longType[i] = true;
    }
}

} // namespace

std::vector<std::string> ColumnTypes(const std::vector<TFieldDef>& defs, const TDialect& dialect,
                                     const std::vector<bool>& indexed)
{
    std::vector<bool> longType(defs.size(), false);
    // Without a long type there is nothing to switch to, so both limits are ignored.
    if (!dialect.FFieldStringLong.empty()) {
        for (size_t i = 0; i < defs.size(); ++i)
            longType[i]
                = IsVarcharType(defs[i].DataType) && dialect.FMaxVarchar > 0 && defs[i].Size > dialect.FMaxVarchar;
        // Must follow the width test, as fields already long count 20 and are no candidates.
        if (dialect.FRowSizeLimit > 0)
            FitRow(defs, dialect, indexed, longType);
    }
    std::vector<std::string> types;
    types.reserve(defs.size());
    for (size_t i = 0; i < defs.size(); ++i)
        types.push_back(longType[i] ? dialect.FFieldStringLong
                                    : dialect.ColumnType(defs[i].DataType, defs[i].Size, defs[i].Precision));
    return types;
}

// "-123.4500" is reduced to 123 and 45, which fits NUMERIC(5,2) but not NUMERIC(4,2).
bool DecimalFits(const std::string& text, int precision, int scale)
{
    std::string digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
        digits.erase(0, 1);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // For a fraction of zeros only, npos + 1 wraps to 0 and the whole text goes.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return static_cast<int>(whole.size()) <= precision - scale && static_cast<int>(fraction.size()) <= scale;
}

} // namespace tabscribe
