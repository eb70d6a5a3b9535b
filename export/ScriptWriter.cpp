#include "export/ScriptWriter.h"

#include "platform/Errors.h"
#include "export/WriteBehind.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Utf8Path.h"
#include "profile/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tabscribe {

namespace {

constexpr size_t kBufferSize = 1 << 17;
// A replacement script is synced to disk before it takes the old one's
// place: its writeback is started in steps of this size while the run goes
// on, so that little is left to wait for at the end.
constexpr uint64_t kWritebackStep = 8 << 20;
// How often the run is asked whether to stop, in bytes of script.
constexpr size_t kCancelCheckStep = 4 << 20;

} // namespace

bool IsWrittenInPlace(const std::string& fileName)
{
    return system::IsDeviceOrPipe(fileName);
}

std::string PartialScriptName(const std::string& scriptFile)
{
    return scriptFile + ".partial";
}

TScriptWriter::TScriptWriter(const std::string& fileName, std::string* partialKept, uint64_t* bytesInFile)
    : FFileName(fileName)
    , FPartialKept(partialKept)
    , FBytesInFile(bytesInFile)
{
    if (fileName.empty())
        Fail("Cannot create file", ENOENT);
    if (IsWrittenInPlace(fileName)) {
        FHandle = system::CreateForWriting(fileName);
        if (FHandle < 0)
            Fail("Cannot create file", errno);
    } else {
        try {
            FReplacement = std::make_unique<TReplacementFile>(fileName);
        } catch (const std::system_error& e) {
            Fail("Cannot create file", e.code().value());
        }
        FHandle = FReplacement->Fd();
    }
    FBuffer.reserve(kBufferSize);
    FWriteBehind = std::make_unique<TWriteBehind>([this](const char* data, size_t size) { WriteOut(data, size); });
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
    FWriteBehind.reset(); // what was handed over is written first
    if (!FReplacement) {
        system::CloseFile(FHandle);
        if (FBytesInFile)
            *FBytesInFile = FWritten;
        return;
    }
    KeepPartial();
}

void TScriptWriter::KeepPartial()
{
    uint64_t bytes = FWritten;
    const int handle = FReplacement->Fd();
    if (handle >= 0) {
        // The last whole point that reached the file; a failed write, or a
        // run stopped in the middle of a value, leaves a statement cut short.
        uint64_t whole = 0;
        for (const uint64_t at : FWhole)
            if (at <= bytes)
                whole = at;
        if (whole < bytes && system::TruncateFile(handle, whole))
            bytes = whole;
    }
    const std::string partial = PartialScriptName(FFileName);
    if (FReplacement->KeepAs(PathFromUtf8(partial)) && FPartialKept)
        *FPartialKept = partial;
    if (FBytesInFile)
        *FBytesInFile = bytes;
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
        // A long line (a big value) leaves from where it is, without a copy,
        // once what came before it is out.
        WriteLong(text);
        WriteOut("\r\n", 2);
        if (!FInStatement)
            MarkWhole();
        return;
    }
    FBuffer.insert(FBuffer.end(), text.begin(), text.end());
    FBuffer.push_back('\r');
    FBuffer.push_back('\n');
    if (!FInStatement)
        MarkWhole();
    Checkpoint(text.size() + 2);
}

void TScriptWriter::Write(std::string_view text)
{
    if (FHandle < 0)
        Fail("Cannot write to", EBADF);
    FLineBytes += text.size();
    if (FBuffer.size() + text.size() > kBufferSize)
        Flush();
    if (text.size() > kBufferSize) {
        WriteLong(text);
        return;
    }
    FBuffer.insert(FBuffer.end(), text.begin(), text.end());
    Checkpoint(text.size());
}

void TScriptWriter::WriteLong(std::string_view text)
{
    FWriteBehind->Drain();
    for (size_t at = 0; at < text.size(); at += kCancelCheckStep) {
        const std::string_view piece = text.substr(at, kCancelCheckStep);
        WriteOut(piece.data(), piece.size());
        Checkpoint(piece.size());
    }
}

void TScriptWriter::Checkpoint(size_t bytes)
{
    FSinceCheck += bytes;
    if (FSinceCheck < kCancelCheckStep || !FCancelCheck)
        return;
    FSinceCheck = 0;
    FCancelCheck();
}

void TScriptWriter::EndStatement()
{
    FInStatement = false;
    MarkWhole();
}

void TScriptWriter::MarkWhole()
{
    if (FWhole.back() != FLineBytes)
        FWhole.push_back(FLineBytes);
}

// Hands the buffer to the writing thread, which writes it while the lines
// go on into another.
void TScriptWriter::Flush()
{
    // The whole points before the last one in the file are not needed.
    const uint64_t written = FWritten;
    while (FWhole.size() > 1 && FWhole[1] <= written)
        FWhole.pop_front();
    if (FBuffer.empty())
        return;
    try {
        FWriteBehind->Hand(FBuffer);
    } catch (...) {
        FBuffer.clear(); // what could not be written is lost with the write
        throw;
    }
}

size_t TScriptWriter::WriteOut(const char* data, size_t size)
{
    size_t written = 0;
    while (written < size) {
        const long long n = system::WriteSome(FHandle, data + written, size - written);
        if (n <= 0)
            Fail("Cannot write to", n < 0 ? errno : EIO);
        written += static_cast<size_t>(n);
        FWritten += static_cast<uint64_t>(n); // counted as it lands: a failure may follow
    }
    StartWriteback();
    return written;
}

// Best effort: a failure shows at the sync before the script is put in place.
void TScriptWriter::StartWriteback()
{
    if (!FReplacement || FWritten - FWritebackFrom < kWritebackStep)
        return;
    system::StartWriteback(FHandle, FWritebackFrom, FWritten - FWritebackFrom);
    FWritebackFrom = FWritten;
}

void TScriptWriter::Close()
{
    if (FHandle < 0)
        return;
    Flush();
    FWriteBehind->Drain();
    FWriteBehind.reset();
    const int handle = FHandle;
    FHandle = -1;
    if (FBytesInFile)
        *FBytesInFile = FWritten;
    if (FReplacement) {
        try {
            FReplacement->Commit();
        } catch (const std::system_error& e) {
            KeepPartial();
            Fail("Cannot put in place", e.code().value());
        }
        return;
    }
    if (system::CloseFile(handle) != 0)
        Fail("Cannot close", errno);
}

} // namespace tabscribe
