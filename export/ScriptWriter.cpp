#include "export/ScriptWriter.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tabscribe {

namespace {
constexpr size_t kBufferSize = 1 << 16;
}

TScriptWriter::TScriptWriter(const std::string& fileName) : FFileName(fileName)
{
    FHandle = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0)
        Fail("Cannot create file", errno);
    FBuffer.reserve(kBufferSize);
}

TScriptWriter::~TScriptWriter()
{
    if (FHandle < 0)
        return;
    try {
        Flush();
    } catch (...) {
        // The failure that ended the run is the one the user sees.
    }
    ::close(FHandle);
}

void TScriptWriter::Fail(const std::string& action, int error)
{
    throw EInOutError("I/O error: " + action + " \"" + FFileName + "\": " + std::strerror(error));
}

void TScriptWriter::WriteLine(std::string_view text)
{
    if (FHandle < 0)
        Fail("Cannot write to", EBADF);
    FLineBytes += text.size() + 2;
    if (FBuffer.size() + text.size() + 2 > kBufferSize)
        Flush();
    if (text.size() + 2 > kBufferSize) {
        FBuffer.insert(FBuffer.end(), text.begin(), text.end());
        FBuffer.push_back('\r');
        FBuffer.push_back('\n');
        Flush();
        return;
    }
    FBuffer.insert(FBuffer.end(), text.begin(), text.end());
    FBuffer.push_back('\r');
    FBuffer.push_back('\n');
}

void TScriptWriter::Flush()
{
    size_t written = 0;
    while (written < FBuffer.size()) {
        const ssize_t n = ::write(FHandle, FBuffer.data() + written, FBuffer.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(written));
            Fail("Cannot write to", error);
        }
        written += static_cast<size_t>(n);
    }
    FBuffer.clear();
}

void TScriptWriter::Close()
{
    if (FHandle < 0)
        return;
    Flush();
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0)
        Fail("Cannot close", errno);
}

} // namespace tabscribe
