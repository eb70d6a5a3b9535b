#pragma once
// The literal of a text or binary value as the target can read it: one
// quoted string, a template over the value's hex digits, or - for a value
// longer than one literal may be - pieces joined into one expression, at
// most LITERAL_MAX_PIECES of them, so that its depth stays bounded.

#include "export/Dialect.h"
#include "export/StringQuoting.h"

#include <functional>
#include <string>
#include <string_view>

namespace tabscribe {

class TLiteralForms {
public:
    explicit TLiteralForms(const TDialect& dialect);

    // Throws EConvertError when the value cannot be written for the target.
    void AppendText(std::string& out, std::string_view text) const;
    void AppendBinary(std::string& out, std::string_view bytes) const;
    // Throws what AppendBinary throws for a value of that many bytes.
    void CheckBinary(size_t bytes) const;
    // The same literal as AppendBinary, handed to write in parts of a few
    // ten thousand bytes, so that a big value never has its whole literal
    // in memory.
    void WriteBinary(std::string_view bytes, const std::function<void(std::string_view)>& write) const;

private:
    using THexFiller = std::function<void(std::string& out, std::string_view bytes)>;
    void BuildBinary(std::string& out, std::string_view bytes, const THexFiller& hexDigits) const;
    // special: where the quoting first finds a byte of its own, or npos.
    bool NeedsHexForm(std::string_view text, size_t special) const;
    void AppendHexText(std::string& out, std::string_view text) const;
    void AppendQuotedPieces(std::string& out, std::string_view text) const;
    void CheckPieces(size_t pieces, size_t bytes) const;

    const TDialect& FDialect;
    TStringQuoting FQuoting;
};

// The hex digits (upper case) of bytes, appended to out.
void AppendHexDigits(std::string& out, std::string_view bytes);
// The hex digits of the UTF-16LE code units of UTF-8 text.
void AppendUtf16LeHexDigits(std::string& out, std::string_view text);

} // namespace tabscribe
