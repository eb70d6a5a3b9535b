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

    void StepBackOverSkippedPair(char* start, char*& in, size_t& inLeft) const;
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

// glibc's UHC (CP949) steps over a pair of bytes that KS C 5601 does not
// define before it fails, so `in` lies past the pair. The bytes before `in`
// then fail again when converted alone: the pair is the last two of them.
void TCodeConversion::TState::StepBackOverSkippedPair(char* start, char*& in, size_t& inLeft) const
{
    char* again = start;
    size_t againLeft = static_cast<size_t>(in - start);
    char scratch[256];
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    while (againLeft > 0) {
        char* out = scratch;
        size_t outLeft = sizeof scratch;
        if (iconv(Handle, &again, &againLeft, &out, &outLeft) != kFailed)
            return;
        if (errno != E2BIG)
            break;
    }
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    if (againLeft == 0 && in - start >= 2) {
        in -= 2;
        inLeft += 2;
    }
}

TConvertStop TCodeConversion::Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) const
{
    char* const start = in;
    if (iconv(FState->Handle, &in, &inLeft, &out, &outLeft) != kFailed)
        return TConvertStop::Done;
    switch (errno) {
    case E2BIG:
        return TConvertStop::Full;
    case EINVAL:
        return TConvertStop::Cut;
    default:
        FState->StepBackOverSkippedPair(start, in, inLeft);
        return TConvertStop::Undefined;
    }
}

} // namespace tabscribe::bytes
