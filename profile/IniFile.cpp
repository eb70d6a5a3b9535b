/*
 * Reads and writes single values of a profile file, leaving the text to TProfileText and the disk
 * to ReadExistingFile and ReplaceFileContent. Reads go to FPending while an update is open and
 * otherwise to the file; the integer and boolean forms are built on the string forms. A
 * TIniFileUpdate fills FPending when constructed, WriteString then edits it in memory, and Store
 * writes it back once and clears it. The TIniFile must outlive its update, and a second update
 * opened on it meanwhile would replace the collected text.
 */
#include "profile/IniFile.h"

#include "platform/Errors.h"
#include "profile/FileReplace.h"
#include "profile/ProfileText.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace tabscribe {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of the text, or 0.
std::size_t HexPrefixLength(std::string_view text)
{
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    return 0;
}

// Digits (at least one, nothing else) in the base, with the value kept
// below the limit; nothing when the text is no such number.
std::optional<uint64_t> ParseDigits(std::string_view digits, int base, uint64_t limit)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        // HexDigit accepts letters too, so the base check is what turns "1F" away in decimal.
        const int digit = HexDigit(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // With the limits used here value is at most 4294967295 before this step, so the product
        // stays far inside 64 bits and the check below sees the true number.
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

int32_t ParseProfileInteger(const std::string& text, int32_t defaultValue)
{
    std::string_view rest(text);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (const std::size_t prefix = HexPrefixLength(rest)) {
        const auto bits = ParseDigits(rest.substr(prefix), 16, UINT32_MAX);
        // Hexadecimal text gives the bit pattern, so "$FFFFFFFF" reads as -1 and "0x80000000" as
        // -2147483648.
        return bits ? static_cast<int32_t>(static_cast<uint32_t>(*bits)) : defaultValue;
    }
    const bool negative = rest.starts_with('-');
    if (negative || rest.starts_with('+'))
        rest.remove_prefix(1);
    // The negative range reaches one further: "-2147483648" is accepted, while "2147483648" gives
    // the default.
    const uint64_t limit = negative ? uint64_t{1} << 31 : INT32_MAX;
    const auto magnitude = ParseDigits(rest, 10, limit);
    if (!magnitude)
        return defaultValue;
    // Negated in 64 bits, as 2147483648 has no signed 32-bit form.
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude));
}

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

std::optional<std::string> TIniFile::Lookup(const std::string& section, const std::string& key) const
{
    return FPending ? FPending->Find(section, key) : ReadProfileText(FFileName).Find(section, key);
}

std::shared_ptr<const TProfileText> TIniFile::Snapshot() const
{
    // A copy, so later writes of the open update do not alter what the caller holds.
    if (FPending)
        return std::make_shared<const TProfileText>(*FPending);
    return std::make_shared<const TProfileText>(ReadProfileText(FFileName));
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    return Lookup(section, key).value_or(defaultValue);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    return ParseProfileInteger(ReadString(section, key, ""), defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    // Any integer but 0 is true; text such as "yes" is no integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return Lookup(section, key).has_value();
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string refused = "Unable to write to " + FFileName;
    // Checked before the pending text is touched, so a refused entry leaves an open update as it
    // was.
    if (!IsStorableEntry(section, key, value))
        throw EIniWriteRefused(refused, "a name or text holds a line break or a character a profile line cannot hold");
    if (FPending) {
        FPending->Set(section, key, value);
        FPendingChanged = true;
        return;
    }
    try {
        // ReadProfileText would turn a read error into an empty text, and the replacement would
        // then wipe the file. ReadExistingFile throws instead, and only a missing file starts out
        // empty.
        TProfileText text(ReadExistingFile(FFileName).value_or(std::string()));
        text.Set(section, key, value);
        ReplaceFileContent(FFileName, text.Text());
    } catch (const std::system_error& e) { // also std::filesystem::filesystem_error
        throw EIniWriteRefused(refused, e.code().message());
    }
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

TIniFileUpdate::TIniFileUpdate(TIniFile& file) : FFile(file)
{
    try {
        FFile.FPending = std::make_shared<TProfileText>(ReadExistingFile(FFile.FFileName).value_or(std::string()));
        FFile.FPendingChanged = false;
    } catch (const std::system_error&) {
        FFile.FPending.reset();
    }
}

TIniFileUpdate::~TIniFileUpdate()
{
    try {
        Store();
    } catch (...) {
        // A destructor may not throw; when the update ended early, the
        // exception that ended it is the one to report.
    }
}

void TIniFileUpdate::Commit()
{
    Store();
}

void TIniFileUpdate::Store()
{
    // Taken out before writing, so the update is over even when the write fails: the destructor's
    // Store after a Commit finds nothing, and later writes go straight to the file.
    const std::shared_ptr<TProfileText> pending = std::move(FFile.FPending);
    FFile.FPending.reset();
    // Without a write the file is not replaced, nor created if it was missing.
    if (!pending || !FFile.FPendingChanged)
        return;
    FFile.FPendingChanged = false;
    try {
        ReplaceFileContent(FFile.FFileName, pending->Text());
    } catch (const std::system_error& e) {
        throw EIniWriteRefused("Unable to write to " + FFile.FFileName, e.code().message());
    }
}

} // namespace tabscribe
