#pragma once
// String literals of the script: the text between the dialect's
// delimiters, every delimiter and escape text inside doubled (found from
// left to right), and every carriage return and NUL written as the
// dialect asks (and tabs and line feeds, where it asks).

#include "export/ByteSet.h"

#include <string>
#include <string_view>

namespace tabscribe {

class TStringQuoting {
public:
    // carriageReturn: the text written for each CR; empty keeps the CR.
    TStringQuoting(std::string delimiter, std::string escape, std::string carriageReturn);

    void Append(std::string& out, std::string_view text) const;
    // The position of the first byte of text where quoting may change
    // something (a carriage return is always among them); npos for a text
    // that goes between the delimiters as it stands.
    size_t FindSpecial(std::string_view text) const;
    // Append, for a text whose FindSpecial is already known.
    void AppendFrom(std::string& out, std::string_view text, size_t special) const;
    std::string Quote(std::string_view text) const;

    // The text written for each NUL character; empty (the default): a NUL
    // cannot be written, and Append throws EConvertError.
    void SetNul(std::string nul) { FNul = std::move(nul); }
    // The texts written for each tab and each line feed; empty (the
    // default): written as they are.
    void SetTabAndLineFeed(std::string tab, std::string lineFeed);

private:
    void AppendNul(std::string& out) const;
    bool AppendQuotesOnly(std::string& out, std::string_view text, size_t special) const;
    // Appends the special byte's form at text[pos]; returns the position after it.
    size_t AppendSpecial(std::string& out, std::string_view text, size_t pos) const;

    std::string FDelimiter;
    std::string FEscape;
    std::string FCarriageReturn;
    std::string FDoubledDelimiter;
    std::string FNul;
    std::string FTab;
    std::string FLineFeed;
    TByteSet FSpecial; // bytes where one of the forms may begin
};

} // namespace tabscribe
