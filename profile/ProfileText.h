#pragma once
// The text of one profile (INI) file as lines, with the lookups and the one
// edit that TIniFile needs. The format as this program reads and writes it:
//
//   - "[Name]" starts a section; blanks before "[" and around the name are
//     ignored, and so is anything after "]". A second section of the same
//     name is never read or written: the first one counts.
//   - "key=value" gives a key its value. The key is the text before the
//     first "=", the value the text after it; blanks (spaces and tabs)
//     around both are dropped. Quotes are kept as part of the value. A
//     value longer than kMaxProfileValue bytes reads cut to that length (a
//     UTF-8 character is never split). When a key appears twice in its
//     section the first line counts.
//   - Lines starting with ";" (after blanks), blank lines, lines without
//     "=" and lines before the first section are kept but never read.
//   - Section and key names match without regard to letter case (SameText).
//   - Lines end with CR LF or LF. An edit keeps every other line byte for
//     byte, with its own line end, and a leading UTF-8 byte-order mark;
//     new lines take the line end of the file's first line (CR LF for a
//     file without line ends).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabscribe {

inline constexpr std::size_t kMaxProfileValue = 2047;

// The value as a read gives it: at most kMaxProfileValue bytes, cut before
// a UTF-8 character that would not fit whole.
std::string CutProfileValue(std::string_view value);

// True when the texts can be stored as a section name, a key and a value
// without changing the meaning of the file: no line breaks or NUL bytes;
// no "]" in a section name; a key that is not blank, has no "=" and does
// not start with ";" or "[".
bool IsStorableEntry(std::string_view section, std::string_view key, std::string_view value);

class TProfileText;

// The file as it is now; a missing file or one that cannot be read gives
// an empty text (reads never fail).
TProfileText ReadProfileText(const std::string& fileName);

class TProfileText {
public:
    TProfileText() = default;
    explicit TProfileText(std::string_view content);

    // The names of the sections in file order; a repeated name once.
    std::vector<std::string> SectionNames() const;

    // The key's value as a read gives it, or nothing when the section or
    // the key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Every section as SectionNames and ForEachKey see it (the first of a
    // name, its keys in file order), in one pass over the file.
    struct TSectionKeys {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Keys;
    };
    std::vector<TSectionKeys> Sections() const;

    // Calls visit(key, value) for each key line of the section in file
    // order (duplicates included; the key trimmed, the value as read).
    template <typename TVisit> void ForEachKey(std::string_view section, TVisit visit) const
    {
        for (std::size_t i = FindSection(section); i < FLines.size() && !IsSectionLine(i); ++i) {
            std::string_view key, value;
            if (SplitKeyLine(i, key, value))
                visit(key, CutProfileValue(value));
        }
    }

    // Gives the key the value: the first line of the key keeps everything
    // before its "=" and takes the new value; a missing key is added after
    // the last key line of its section; a missing section is added at the
    // end. The caller checks IsStorableEntry first.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The whole file content.
    std::string Text() const;

private:
    struct TLine {
        std::string Text; // without the line end
        std::string End;  // "\r\n", "\n" or "" (last line without one)
    };

    std::size_t FindSection(std::string_view section) const; // line after the header, or npos
    std::optional<std::size_t> FindKey(std::size_t first, std::string_view key) const;
    bool IsSectionLine(std::size_t line) const;
    bool SplitKeyLine(std::size_t line, std::string_view& key, std::string_view& value) const;
    void InsertLine(std::size_t at, std::string text);

    std::string FByteOrderMark;
    std::vector<TLine> FLines;
    std::string FLineEnd = "\r\n";
};

} // namespace tabscribe
