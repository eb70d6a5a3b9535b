/*
 * Converts UTF-8 text to code page 1252 through the iconv library. A small class owns the
 * conversion handle, and one instance of it, opened at the first call, serves the later ones.
 */
#include "demo/legacy/Cp1252.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace tabscribe::demo {

namespace {

class TIconv {
public:
    TIconv(const char* to, const char* from)
        : FHandle(iconv_open(to, from))
    {
        // Throwing here means the destructor never runs, so iconv_close is not handed the failed
        // handle.
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~TIconv() { iconv_close(FHandle); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    std::string Convert(const std::string& text) const
    {
        std::string out(text.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        if (iconv(FHandle, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            throw std::runtime_error("\"" + text + "\" cannot be written in code page 1252");
        // outLeft counts the unused bytes: a two-byte "é" gets a 12-byte buffer, leaves 11 and is
        // cut to 1.
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t FHandle;
};

} // namespace

std::string Utf8ToCp1252(const std::string& text)
{
    static const TIconv converter("CP1252", "UTF-8");
    return converter.Convert(text);
}

} // namespace tabscribe::demo
