#include "platform/bytes/CodeConversion.h"

#include "platform/Errors.h"

#include <cerrno>
#include <iconv.h>

namespace tabscribe::bytes {

namespace {

constexpr size_t kFailed = static_cast<size_t>(-1);

} // namespace

// Owns one iconv conversion.
struct TCodeConversion::TState {
    iconv_t Handle;
};

TCodeConversion::TCodeConversion(const std::string& to, const std::string& from, const std::string& shownName)
    : FState(std::make_unique<TState>(TState{iconv_open(to.c_str(), from.c_str())}))
{
    if (FState->Handle == reinterpret_cast<iconv_t>(-1))
        throw EDatabaseError("the code page \"" + shownName + "\" is not known");
}

TCodeConversion::~TCodeConversion()
{
    iconv_close(FState->Handle);
}

void TCodeConversion::Reset() const
{
    iconv(FState->Handle, nullptr, nullptr, nullptr, nullptr);
}

bool TCodeConversion::Flush(char*& out, size_t& outLeft) const
{
    return iconv(FState->Handle, nullptr, nullptr, &out, &outLeft) != kFailed;
}

TConvertStop TCodeConversion::Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const
{
    if (iconv(FState->Handle, &in, &inLeft, &out, &outLeft) != kFailed)
        return TConvertStop::Done;
    switch (errno) {
    case E2BIG:
        return TConvertStop::Full;
    case EINVAL:
        return TConvertStop::Cut;
    default:
        return TConvertStop::Undefined;
    }
}

} // namespace tabscribe::bytes
