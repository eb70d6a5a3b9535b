#pragma once
// Conversion of a table's texts (data and field names) from its code page to
// UTF-8 with iconv. Bytes the code page does not define become U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabscribe::paradox {

class TCodePageConverter {
public:
    // iconvName: "CP1252", "CP850", ... Throws EDatabaseError when iconv
    // does not know the code page.
    explicit TCodePageConverter(const std::string& iconvName);
    ~TCodePageConverter();
    TCodePageConverter(const TCodePageConverter&) = delete;
    TCodePageConverter& operator=(const TCodePageConverter&) = delete;

    const std::string& Name() const { return FName; }
    std::string ToUtf8(std::string_view text) const;

private:
    std::string FName;
    void* FHandle;
};

// The iconv name for a table: the header's code page when it has one
// ("CP" and the number), else the caller's default, else CP437.
std::string CodePageName(uint16_t headerCodePage, const std::string& defaultCodePage);

} // namespace tabscribe::paradox
