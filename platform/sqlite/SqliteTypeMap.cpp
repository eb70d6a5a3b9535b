/*
 * Turns a column's declared SQLite type into a field definition in two steps: the text is split
 * into an upper-case base name and up to two numbers, then the base is compared with lists of
 * whole names. A base in none of them, or NUMERIC without a precision, falls back to substring
 * rules in the manner of SQLite's affinity. Auto-increment overrides the outcome, and the column
 * name goes in last. Nothing is kept between calls.
 */
#include "platform/sqlite/SqliteTypeMap.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace tabscribe {

namespace {

// A number that is missing or unreadable stays empty, which MapType tells apart from 0: VARCHAR(0)
// is an ftString of size 0, plain VARCHAR an ftMemo.
struct TDeclaredType {
    std::string Base;          // upper case, blanks folded: "DOUBLE PRECISION"
    std::optional<int> First;  // VARCHAR(40) -> 40
    std::optional<int> Second; // NUMERIC(10,2) -> 2
};

// Takes one to five digits with blanks around them: " 40 " gives 40, while "", "-1", "MAX" and
// "100000" give nothing. The length limit keeps std::stoi from overflowing.
std::optional<int> ParseParameter(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return std::nullopt;
    return std::stoi(std::string(text));
}

TDeclaredType ParseDeclaredType(const std::string& declared)
{
    TDeclaredType type;
    const size_t open = declared.find('(');
    std::string base = UpperCaseAtoZ(declared.substr(0, open));
    for (char c : base) {
        // A run of blanks shrinks to one space and leading ones vanish; the loop below drops the
        // one left at the end. "double   precision (8)" thus ends as "DOUBLE PRECISION".
        const bool blank = std::isspace(static_cast<unsigned char>(c));
        if (blank && (type.Base.empty() || type.Base.back() == ' '))
            continue;
        type.Base += blank ? ' ' : c;
    }
    while (!type.Base.empty() && type.Base.back() == ' ')
        type.Base.pop_back();
    if (open != std::string::npos) {
        // Without a closing parenthesis the rest of the text counts as the parameters, so
        // "VARCHAR(40" still gives 40.
        const size_t close = declared.find(')', open);
        const std::string inner
            = declared.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        const size_t comma = inner.find(',');
        type.First = ParseParameter(std::string_view(inner).substr(0, comma));
        if (comma != std::string::npos)
            type.Second = ParseParameter(std::string_view(inner).substr(comma + 1));
    }
    return type;
}

bool OneOf(const std::string& base, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), base) != names.end();
}

int Clamp16(int value)
{
    // Five digits reach up to 99999; what exceeds 65535 is held there.
    return std::clamp(value, 0, 65535);
}

// The order of the tests decides when several match: INT comes first, so "FLOATING POINT" is
// ftLargeint because of the INT in POINT.
TFieldDef AffinityType(const std::string& base)
{
    TFieldDef def;
    if (base.find("INT") != std::string::npos)
        def.DataType = ftLargeint;
    else if (base.find("CHAR") != std::string::npos || base.find("CLOB") != std::string::npos
             || base.find("TEXT") != std::string::npos)
        def.DataType = ftMemo;
    else if (base.find("BLOB") != std::string::npos || base.empty())
        def.DataType = ftBlob;
    else
        def.DataType = ftFloat;
    return def;
}

// NUMERIC(10,2) gives Size 2 and Precision 10, the second number going into Size. NUMERIC alone
// fails its test for a first number and runs down to AffinityType, which makes it ftFloat.
TFieldDef MapType(const TDeclaredType& type)
{
    TFieldDef def;
    const std::string& b = type.Base;
    const int first = Clamp16(type.First.value_or(0));
    if (OneOf(b, {"INTEGER", "INT", "MEDIUMINT"}))
        def.DataType = ftInteger;
    else if (OneOf(b, {"BIGINT", "INT8", "UNSIGNED BIG INT"}))
        def.DataType = ftLargeint;
    else if (OneOf(b, {"SMALLINT", "TINYINT", "INT2"}))
        def.DataType = ftSmallint;
    else if (OneOf(b, {"VARCHAR", "NVARCHAR", "VARYING CHARACTER", "NATIVE CHARACTER", "TEXT"}))
        def = type.First ? TFieldDef{{}, ftString, first, 0} : TFieldDef{{}, ftMemo, 0, 0};
    else if (OneOf(b, {"CHAR", "NCHAR", "CHARACTER"}))
        def = type.First ? TFieldDef{{}, ftFixedChar, first, 0} : TFieldDef{{}, ftMemo, 0, 0};
    else if (OneOf(b, {"CLOB", "MEMO"}))
        def.DataType = ftMemo;
    else if (OneOf(b, {"REAL", "DOUBLE", "DOUBLE PRECISION", "FLOAT"}))
        def.DataType = ftFloat;
    else if (OneOf(b, {"NUMERIC", "DECIMAL"}) && type.First)
        def = TFieldDef{{}, ftBCD, Clamp16(type.Second.value_or(0)), first};
    else if (OneOf(b, {"MONEY", "CURRENCY"}))
        def.DataType = ftCurrency;
    else if (OneOf(b, {"BOOLEAN", "BOOL"}))
        def.DataType = ftBoolean;
    else if (b == "DATE")
        def.DataType = ftDate;
    else if (b == "TIME")
        def.DataType = ftTime;
    else if (OneOf(b, {"DATETIME", "TIMESTAMP"}))
        def.DataType = ftDateTime;
    else if (b == "BINARY" && type.First)
        def = TFieldDef{{}, ftBytes, first, 0};
    else if (b == "VARBINARY" && type.First)
        def = TFieldDef{{}, ftVarBytes, first, 0};
    else if (b == "BLOB" || b.empty())
        def.DataType = ftBlob;
    else
        def = AffinityType(b);
    return def;
}

} // namespace

TFieldDef MapSqliteColumn(const std::string& name, const std::string& declaredType, bool autoIncrement)
{
    TFieldDef def = MapType(ParseDeclaredType(declaredType));
    // Replaces the whole definition, size included, so it has to come before the name is set.
    if (autoIncrement)
        def = TFieldDef{{}, ftAutoInc, 0, 0};
    def.Name = name;
    return def;
}

} // namespace tabscribe
