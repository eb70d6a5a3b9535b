#pragma once
// The literal of a text or binary value as the target can read it: one
// quoted string, a template over the value's hex digits, or - for a value
// longer than one literal may be - pieces joined into one expression, at
// most LITERAL_MAX_PIECES of them, so that its depth stays bounded.

#include "export/Dialect.h"
#include "export/StringQuoting.h"
#include "format/DateTimeFormat.h"
#include "format/RegionalSettings.h"
#include "platform/FieldValue.h"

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

// How a column's values become literals, decided once per table.
enum class TLiteralKind { DateTime, Binary, Text, Boolean, Number };

// Binary values from this size on are not built in the line of their
// INSERT but written straight to the script at their place.
inline constexpr size_t kStreamedBinaryBytes = 1024 * 1024;

// The literal of every value of an INSERT: one pure function of the value,
// its field type, the dialect and the regional settings. The writer and the
// thread that reads a table ahead both use it, so a value's literal is the
// same bytes whichever of them makes it. It keeps its own copy of the
// dialect: whoever holds it may outlive the run's TDialect.
class TValueLiterals {
public:
    explicit TValueLiterals(const TDialect& dialect);
    TValueLiterals(const TValueLiterals&) = delete;
    TValueLiterals& operator=(const TValueLiterals&) = delete;

    TLiteralKind Kind(TFieldType type) const;
    // Appends the literal of a value that is no null and returns true; or
    // returns false, appending nothing, for a binary value of
    // kStreamedBinaryBytes or more, which the caller writes with
    // Forms().WriteBinary. Throws EConvertError for a value that has no
    // literal in the target (its text cannot be made, it needs more pieces
    // than the target joins); `out` may then hold part of the literal.
    bool Append(std::string& out, TLiteralKind kind, TFieldType type, const TFieldValue& value,
                const TRegionalSettings& regional) const;
    const TLiteralForms& Forms() const { return FForms; }

private:
    const TDateTimeFormat& DateTimeFormat(TFieldType type) const;
    void AppendDateTime(std::string& out, TFieldType type, const TFieldValue& value,
                        const TRegionalSettings& regional) const;

    const TDialect FDialect;
    const TLiteralForms FForms;            // text and binary literals
    TStringQuoting FDateFallback;          // date-time values that are no dates
    const TDateTimeFormat FDateFormat;     // FORMAT_DATE, read once
    const TDateTimeFormat FTimeFormat;     // FORMAT_TIME
    const TDateTimeFormat FDateTimeFormat; // FORMAT_DATETIME
};

// The hex digits (upper case) of bytes, appended to out.
void AppendHexDigits(std::string& out, std::string_view bytes);
// The hex digits of the UTF-16LE code units of UTF-8 text.
void AppendUtf16LeHexDigits(std::string& out, std::string_view text);

} // namespace tabscribe
