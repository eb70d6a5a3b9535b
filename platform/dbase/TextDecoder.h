#pragma once
// Turns the bytes of a table's code page into UTF-8. Single-byte code pages
// go through a table of 256 entries built once; multi-byte ones through
// iconv. A byte that the code page does not define becomes U+FFFD.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tabscribe::dbase {

class TTextDecoder {
public:
    // `codePage` is an iconv name or "MAZOVIA"; throws EDatabaseError naming
    // `fileName` when the code page is unknown.
    TTextDecoder(const std::string& codePage, const std::string& fileName);
    ~TTextDecoder();
    TTextDecoder(const TTextDecoder&) = delete;
    TTextDecoder& operator=(const TTextDecoder&) = delete;

    const std::string& CodePage() const { return FCodePage; }
    std::string Decode(std::string_view bytes) const;

private:
    struct TIconv;
    void BuildByteTable();
    std::string DecodeMultiByte(std::string_view bytes) const;

    std::string FCodePage;
    std::unique_ptr<TIconv> FIconv;
    bool FSingleByte = true;
    std::array<std::string, 256> FByteTable;
};

} // namespace tabscribe::dbase
