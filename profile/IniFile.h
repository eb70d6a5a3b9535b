#pragma once
// Profile (INI) files: dialect files (*.SDF), export definition files
// (*.TSD) and alias files. Section and key names match without regard to
// letter case; a key present with an empty value is not a missing key.
// Every write goes to the file at once and never leaves a half-written file.

#include <cstdint>
#include <string>

namespace tabscribe {

class TIniFile {
public:
    // Binds to the path; nothing is read or created yet. A missing file is no error.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    // The key's value (at most 2047 characters; a longer value is cut), or the
    // default when the file, the section or the key is missing. Never throws.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal with optional sign, or "$", "x", "X", "0x", "0X" hexadecimal;
    // leading blanks skipped, nothing may follow; out of the signed 32-bit
    // range or any other text gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // True when the section holds the key (whatever its value).
    bool ValueExists(const std::string& section, const std::string& key) const;

    // Store at once, keeping every other line of the file. Throws
    // EIniFileException "Unable to write to <path>" when refused.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    std::string FFileName;
};

// The integer parsing rule of ReadInteger, on its own.
int32_t ParseProfileInteger(const std::string& text, int32_t defaultValue);

} // namespace tabscribe
