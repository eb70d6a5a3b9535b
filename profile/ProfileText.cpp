/*
 * Splits a profile text into lines that remember their own line ends, looks up sections and keys
 * in them, and joins them again. The constructor fills FLines; Find goes from FindSection to
 * FindKey and then splits the line it found, and Set takes the same path before it changes that
 * line or adds one through InsertLine. No index is kept, so each lookup scans the lines, and an
 * edit has nothing else to bring up to date. Line numbers and views taken from FLines hold only
 * until the next edit.
 */
#include "profile/ProfileText.h"
#include <algorithm>

#include "platform/Text.h"
#include "profile/FileReplace.h"

#include <system_error>
#include <unordered_set>

namespace tabscribe {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The section name of a "[Name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // Without a "]" find gives npos and the rest of the line is the name, so "[Main" opens the
    // section Main; "[]" opens one with an empty name.
    return Trim(line.substr(0, line.find(']')));
}

bool IsCommentOrBlank(std::string_view line)
{
    line = Trim(line);
    return line.empty() || line.front() == ';';
}

bool HasLineBreakOrNul(std::string_view text)
{
    // The length is given because a view built from the literal alone would stop at its NUL.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

std::string CutProfileValue(std::string_view value)
{
    if (value.size() <= kMaxProfileValue)
        return std::string(value);
    std::size_t length = kMaxProfileValue;
    // Step back over a UTF-8 character that starts before the cut and ends after it.
    if (IsContinuationByte(value[length])) {
        // lead moves back by at most three bytes, to just after the character's first byte. A
        // three-byte character at offsets 2045 to 2047 takes lead from 2047 to 2046, shows its
        // first byte at 2045 and is cut there. If no first byte turns up, the text is not valid
        // UTF-8 and the cut stays at 2047.
        std::size_t lead = length;
        while (lead > 0 && length - lead < 3 && IsContinuationByte(value[lead - 1]))
            --lead;
        if (lead > 0 && (static_cast<unsigned char>(value[lead - 1]) & 0xC0) == 0xC0)
            length = lead - 1;
    }
    return std::string(value.substr(0, length));
}

bool IsStorableEntry(std::string_view section, std::string_view key, std::string_view value)
{
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value))
        return false;
    if (section.find(']') != std::string_view::npos)
        return false;
    const std::string_view name = Trim(key);
    return !name.empty() && name.find('=') == std::string_view::npos && name.front() != ';' && name.front() != '[';
}

TProfileText ReadProfileText(const std::string& fileName)
{
    try {
        return TProfileText(ReadExistingFile(fileName).value_or(std::string()));
    } catch (const std::system_error&) {
        return TProfileText();
    }
}

TProfileText::TProfileText(std::string_view content)
{
    // Taken off first, since a mark in front of "[" would keep the first line from counting as a
    // section header; Text puts it back.
    if (content.starts_with(kUtf8ByteOrderMark)) {
        FByteOrderMark = kUtf8ByteOrderMark;
        content.remove_prefix(kUtf8ByteOrderMark.size());
    }
    bool firstEnd = true;
    while (!content.empty()) {
        const std::size_t feed = content.find('\n');
        std::string_view text = content.substr(0, feed);
        std::string end;
        if (feed != std::string_view::npos) {
            end = "\n";
            if (text.ends_with('\r')) {
                text.remove_suffix(1);
                end = "\r\n";
            }
            if (firstEnd)
                FLineEnd = end;
            firstEnd = false;
        }
        // A last line without a line feed is stored with an empty End; a line feed at the very end
        // of the content adds no further empty line.
        FLines.push_back({std::string(text), end});
        content.remove_prefix(feed == std::string_view::npos ? content.size() : feed + 1);
    }
}

bool TProfileText::IsSectionLine(std::size_t line) const
{
    return SectionName(FLines[line].Text).has_value();
}

// The views point into FLines. Section headers are not ruled out here ("[a=b]" would split), so
// callers test for them first.
bool TProfileText::SplitKeyLine(std::size_t line, std::string_view& key, std::string_view& value) const
{
    const std::string_view text = FLines[line].Text;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || IsCommentOrBlank(text))
        return false;
    key = Trim(text.substr(0, equals));
    value = Trim(text.substr(equals + 1));
    return !key.empty();
}

std::vector<std::string> TProfileText::SectionNames() const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen; // upper-cased
    for (const TLine& line : FLines) {
        const auto name = SectionName(line.Text);
        if (name && seen.insert(UpperCaseAtoZ(*name)).second)
            names.emplace_back(*name);
    }
    return names;
}

std::vector<TProfileText::TSectionKeys> TProfileText::Sections() const
{
    std::vector<TSectionKeys> sections;
    std::unordered_set<std::string> seen; // upper-cased
    TSectionKeys* current = nullptr;      // null in a repeated section or before the first
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (const auto name = SectionName(FLines[i].Text)) {
            // Cleared at each header, because emplace_back may move the elements; a pointer is
            // thus used only until the next section is added.
            current = nullptr;
            if (seen.insert(UpperCaseAtoZ(*name)).second)
                current = &sections.emplace_back(TSectionKeys{std::string(*name), {}});
            continue;
        }
        std::string_view key, value;
        if (current && SplitKeyLine(i, key, value))
            current->Keys.emplace_back(std::string(key), CutProfileValue(value));
    }
    return sections;
}

std::size_t TProfileText::FindSection(std::string_view section) const
{
    section = Trim(section);
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const auto name = SectionName(FLines[i].Text);
        // One past the header, which equals FLines.size() when the header is the last line. Loops
        // bounded by the size then do not run, and neither do they for npos.
        if (name && SameText(*name, section))
            return i + 1;
    }
    return std::string::npos;
}

std::optional<std::size_t> TProfileText::FindKey(std::size_t first, std::string_view key) const
{
    key = Trim(key);
    for (std::size_t i = first; i < FLines.size() && !IsSectionLine(i); ++i) {
        std::string_view name, value;
        if (SplitKeyLine(i, name, value) && SameText(name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> TProfileText::Find(std::string_view section, std::string_view key) const
{
    const std::size_t first = FindSection(section);
    if (first == std::string::npos)
        return std::nullopt;
    const auto line = FindKey(first, key);
    if (!line)
        return std::nullopt;
    std::string_view name, value;
    SplitKeyLine(*line, name, value);
    return CutProfileValue(value);
}

void TProfileText::InsertLine(std::size_t at, std::string text)
{
    // A last line without a line end gets one first, or the new text would join it: "a=1" and
    // "b=2" would become "a=1b=2".
    if (at > 0 && FLines[at - 1].End.empty())
        FLines[at - 1].End = FLineEnd;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), TLine{std::move(text), FLineEnd});
}

void TProfileText::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string keyLine = std::string(Trim(key)) + "=" + std::string(value);
    std::size_t first = FindSection(section);
    if (first == std::string::npos) {
        // One blank line sets the new section apart, unless the file is empty or already ends in a
        // blank line.
        if (!FLines.empty() && !Trim(FLines.back().Text).empty())
            InsertLine(FLines.size(), "");
        InsertLine(FLines.size(), "[" + std::string(Trim(section)) + "]");
        InsertLine(FLines.size(), keyLine);
        return;
    }
    if (const auto line = FindKey(first, key)) {
        std::string& text = FLines[*line].Text;
        // FindKey returns only lines with an "=", so find succeeds here. "Key = 1" set to "2"
        // becomes "Key =2".
        text = text.substr(0, text.find('=') + 1) + std::string(value);
        return;
    }
    // After the header or the last line with content; trailing blank and
    // comment lines usually introduce the next section and stay below.
    std::size_t at = first;
    // With the header at index 0, "a=1" at 1, a blank line at 2, a comment at 3 and the next
    // header at 4, at ends as 2 and the new key lands right below "a=1".
    for (std::size_t i = first; i < FLines.size() && !IsSectionLine(i); ++i)
        if (!IsCommentOrBlank(FLines[i].Text))
            at = i + 1;
    InsertLine(at, keyLine);
}

// Each line brings its own end, so a text that was not edited comes back byte for byte.
std::string TProfileText::Text() const
{
    std::string text = FByteOrderMark;
    for (const TLine& line : FLines)
        text += line.Text + line.End;
    return text;
}

} // namespace tabscribe
