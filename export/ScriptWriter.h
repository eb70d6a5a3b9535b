#pragma once
// The script file: lines leave through one buffered writer that ends each
// with CR LF and turns every failed write into an EInOutError naming the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

class TScriptWriter {
public:
    // Creates (or replaces) the file; throws EInOutError when it cannot.
    explicit TScriptWriter(const std::string& fileName);
    // Writes what is buffered and closes, without throwing (failure paths).
    ~TScriptWriter();
    TScriptWriter(const TScriptWriter&) = delete;
    TScriptWriter& operator=(const TScriptWriter&) = delete;

    // Appends the text and CR LF.
    void WriteLine(std::string_view text);
    // Writes the buffer out and closes the file; throws on failure.
    void Close();
    const std::string& FileName() const { return FFileName; }
    // Bytes of every line handed to WriteLine, line ends included.
    uint64_t LineBytes() const { return FLineBytes; }

private:
    void Flush();
    [[noreturn]] void Fail(const std::string& action, int error);

    std::string FFileName;
    int FHandle = -1;
    std::vector<char> FBuffer;
    uint64_t FLineBytes = 0;
};

} // namespace tabscribe
