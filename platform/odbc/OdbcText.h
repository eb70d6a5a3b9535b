#pragma once
// Texts between UTF-8 and the wide characters of the ODBC "W" functions
// (SQLWCHAR: UTF-16 code units in unixODBC).

#include "platform/odbc/OdbcApi.h"

#include <string>
#include <string_view>

namespace tabscribe {

using TWideText = std::basic_string<SQLWCHAR>;

TWideText ToWide(std::string_view utf8);
std::string FromWide(const SQLWCHAR* text, size_t units);
inline std::string FromWide(const TWideText& text)
{
    return FromWide(text.data(), text.size());
}

// A catalog function argument: nullptr (any) for an empty text.
struct TWideArgument {
    explicit TWideArgument(const std::string& text) : Empty(text.empty()), Text(ToWide(text)) {}
    SQLWCHAR* Data() { return Empty ? nullptr : Text.data(); }
    SQLSMALLINT Length() const { return Empty ? 0 : static_cast<SQLSMALLINT>(Text.size()); }
    bool Empty;
    TWideText Text;
};

// A name between the driver's identifier quotes (SQL_IDENTIFIER_QUOTE_CHAR),
// a quote inside it doubled; as it stands when the driver has none (" ").
std::string QuoteOdbcIdentifier(const std::string& name, const std::string& quote);

// Appends UTF-16 units to a UTF-8 text piece by piece: a surrogate pair
// split between two pieces is kept until its second half arrives.
class TWideToUtf8 {
public:
    explicit TWideToUtf8(std::string& target) : FTarget(target) {}
    void Append(const SQLWCHAR* units, size_t count);
    void Finish(); // a lone high surrogate at the end becomes U+FFFD

private:
    std::string& FTarget;
    SQLWCHAR FPendingHigh = 0;
};

} // namespace tabscribe
