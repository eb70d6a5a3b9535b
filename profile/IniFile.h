#pragma once
// Profile (INI) files: dialect files (*.SDF), export definition files
// (*.TSD) and alias files. Section and key names match without regard to
// letter case; a key present with an empty value is not a missing key.
// Every write goes to the file at once (unless grouped by a TIniFileUpdate)
// and never leaves a half-written file: the new content is written to a
// temporary file beside it, which then replaces the old one.
//
// Reads look at the file afresh on every call, so they always see the file
// as it is now. Values read without the blanks (spaces, tabs) around them;
// quotes stay part of the value. ProfileText.h describes the file format.

#include "platform/Errors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tabscribe {

// A refused write ("Unable to write to <path>") with its reason apart: the
// system's ("Permission denied") or why the text cannot be stored.
class EIniWriteRefused : public EIniFileException {
public:
    EIniWriteRefused(const std::string& message, std::string reason)
        : EIniFileException(message)
        , FReason(std::move(reason))
    {
    }
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

class TProfileText;

class TIniFile {
public:
    // Binds to the path; nothing is read or created yet. A missing file is no error.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return FFileName; }

    // The key's value (at most 2047 characters; a longer value is cut), or the
    // default when the file, the section or the key is missing. Never throws.
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // Decimal with optional sign, or "$", "x", "X", "0x", "0X" hexadecimal;
    // leading blanks skipped, nothing may follow; out of the signed 32-bit
    // range or any other text gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // True when the section holds the key (whatever its value).
    bool ValueExists(const std::string& section, const std::string& key) const;
    // The file as reads see it now, for a caller that looks up many keys
    // at once (ProfileText.h).
    std::shared_ptr<const TProfileText> Snapshot() const;

    // Store at once, keeping every other line of the file. Throws
    // EIniFileException "Unable to write to <path>" when refused: when the
    // file is read-only, cannot be read or cannot be replaced (a missing
    // folder, a folder in the way), and when the texts cannot be stored in
    // a profile line without changing the file's meaning: a line break or
    // NUL byte anywhere, a "]" in the section name, an "=" in the key, a
    // blank key or one starting with ";" or "[". The file stays unchanged
    // then. The value is stored verbatim; blanks around it are not read
    // back.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    friend class TIniFileUpdate;

    std::optional<std::string> Lookup(const std::string& section, const std::string& key) const;

    std::string FFileName;
    // While a TIniFileUpdate is open: the file with the writes made so far.
    std::shared_ptr<TProfileText> FPending;
    bool FPendingChanged = false;
};

// Groups the writes of one task (a whole export definition) into one
// replacement of the file: while the update is open, writes collect in
// memory (reads of the same TIniFile see them) and Commit stores them
// together, so the file is flushed to disk once instead of once per key.
// When the update ends without Commit, after a refused write for
// instance, the writes made before are stored all the same (errors
// ignored), so the file holds what the single writes would have left.
class TIniFileUpdate {
public:
    // A file that cannot be read leaves the writes direct (each is refused).
    explicit TIniFileUpdate(TIniFile& file);
    ~TIniFileUpdate();
    TIniFileUpdate(const TIniFileUpdate&) = delete;
    TIniFileUpdate& operator=(const TIniFileUpdate&) = delete;

    // Stores the collected writes; throws EIniFileException when refused.
    void Commit();

private:
    void Store();

    TIniFile& FFile;
};

// The integer parsing rule of ReadInteger, on its own.
int32_t ParseProfileInteger(const std::string& text, int32_t defaultValue);

} // namespace tabscribe
