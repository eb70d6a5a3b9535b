#pragma once
// The script file: lines leave through one buffered writer that ends each
// with CR LF and turns every failed write into an EInOutError naming the file.
//
// Filled buffers are written out on a thread of their own (TWriteBehind);
// a write that fails there fails the next line, or Close().
//
// A script file is written beside itself (TReplacementFile) and takes the
// old script's place only when Close() succeeds: a run that fails, is
// cancelled or is killed leaves the old script as it was. What a failed
// run wrote is kept as "NAME.partial" (PartialScriptName), replacing an
// older one, cut back to the end of its last whole statement: the lines of
// one statement are written between BeginStatement and EndStatement, and a
// partial script ends where the last statement, or a line outside
// statements, that reached the file whole ends. A path that is no regular
// file (a device, a pipe, standard output) is written in place, as it comes.
//
// After every few MiB of text, also in the middle of a long line or value,
// the writer calls the cancel check it was given, which may throw to stop
// the run there.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

class TReplacementFile;
class TWriteBehind;

// Where a failed run keeps the script it was writing.
std::string PartialScriptName(const std::string& scriptFile);

// Whether the script is written in place, as it comes: standard output and
// whatever exists and is no regular file or folder (a pipe, a terminal,
// /dev/null). Decided by what the path is, never by its name: a regular
// file under /dev/shm is replaced whole like any other.
bool IsWrittenInPlace(const std::string& scriptFile);

class TScriptWriter {
public:
    // Creates the new script; throws EInOutError when it cannot. When the
    // writer goes without Close(), the part written is kept and its name
    // stored in *partialKept (when given). Once the script is closed or
    // kept, *bytesInFile (when given) holds the bytes the file holds.
    explicit TScriptWriter(const std::string& fileName, std::string* partialKept = nullptr,
                           uint64_t* bytesInFile = nullptr);
    // Writes what is buffered and closes, without throwing (failure paths).
    ~TScriptWriter();
    TScriptWriter(const TScriptWriter&) = delete;
    TScriptWriter& operator=(const TScriptWriter&) = delete;

    // Appends the text and CR LF.
    void WriteLine(std::string_view text);
    // Appends the text alone: a line written in parts ends with WriteLine.
    void Write(std::string_view text);
    // The lines from here to EndStatement are one statement: a partial
    // script holds all of them or none.
    void BeginStatement() { FInStatement = true; }
    void EndStatement();
    // Called after every few MiB written; may throw (EAbort) to stop.
    void SetCancelCheck(std::function<void()> check) { FCancelCheck = std::move(check); }
    // Writes the buffer out and puts the script in place; throws on failure.
    void Close();
    const std::string& FileName() const { return FFileName; }

private:
    void Flush();
    // A text longer than the buffer, written from where it is in pieces.
    void WriteLong(std::string_view text);
    // Counts the bytes towards the next cancel check.
    void Checkpoint(size_t bytes);
    size_t WriteOut(const char* data, size_t size);
    void StartWriteback();
    // The script is whole up to here.
    void MarkWhole();
    // Cuts the temporary file back to its last whole point and keeps it as
    // the partial script.
    void KeepPartial();
    [[noreturn]] void Fail(const std::string& action, int error);

    std::string FFileName;
    std::string* FPartialKept;
    uint64_t* FBytesInFile;
    std::unique_ptr<TReplacementFile> FReplacement; // none when written in place
    int FHandle = -1;
    std::vector<char> FBuffer;
    std::unique_ptr<TWriteBehind> FWriteBehind; // writes the filled buffers out
    uint64_t FLineBytes = 0;                    // every text handed to Write and WriteLine, line ends included
    std::function<void()> FCancelCheck;
    size_t FSinceCheck = 0; // bytes handed over since the last cancel check
    bool FInStatement = false;
    // Where the script is whole, in bytes from its start: the last of them
    // known to be in the file, then those after it.
    std::deque<uint64_t> FWhole{0};
    std::atomic<uint64_t> FWritten = 0; // bytes written to the file, by either thread
    uint64_t FWritebackFrom = 0;        // where the file's writeback was last started
};

} // namespace tabscribe
