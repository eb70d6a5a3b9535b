/*
 * Converts text to UTF-8 through an iconv handle that lives as long as the converter. ToUtf8
 * returns pure ASCII unchanged and sends other text through a fixed buffer in rounds, replacing
 * what iconv rejects.
 */
#include "platform/paradox/CodePage.h"

#include "platform/Errors.h"

#include <cerrno>
#include <iconv.h>

namespace tabscribe::paradox {

namespace {

// iconv_open reports failure with this value, not with null.
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::string CodePageName(uint16_t headerCodePage, const std::string& defaultCodePage)
{
    if (headerCodePage != 0)
        return "CP" + std::to_string(headerCodePage);
    return defaultCodePage.empty() ? "CP437" : defaultCodePage;
}

TCodePageConverter::TCodePageConverter(const std::string& iconvName) : FName(iconvName)
{
    iconv_t handle = iconv_open("UTF-8", iconvName.c_str());
    if (handle == kNoHandle)
        throw EDatabaseError("Unknown code page \"" + iconvName + "\": cannot convert the table's texts");
    FHandle = handle;
}

TCodePageConverter::~TCodePageConverter()
{
    iconv_close(static_cast<iconv_t>(FHandle));
}

std::string TCodePageConverter::ToUtf8(std::string_view text) const
{
    if (IsAscii(text))
        return std::string(text);
    iconv_t handle = static_cast<iconv_t>(FHandle);
    // The handle keeps conversion state between calls, so it is reset before new text. For the
    // same reason two threads must not use one converter at the same time.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::string result;
    char buffer[1024];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(handle, &in, &inLeft, &out, &outLeft);
        // Appended before the result is looked at, because iconv may have converted good bytes
        // ahead of the one it stopped at.
        result.append(buffer, static_cast<size_t>(out - buffer));
        // E2BIG only means the buffer is full: in and inLeft have moved on, and the next round
        // continues there with an empty buffer.
        if (done != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A byte the code page does not define (or a cut multi-byte sequence).
        result += "\xEF\xBF\xBD";
        // Dropping one byte guarantees progress, so the loop ends even when no byte can be
        // converted.
        ++in;
        --inLeft;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    return result;
}

} // namespace tabscribe::paradox
