#pragma once
// Exceptions of the core. Every message is the text a user reads.

#include <memory>
#include <stdexcept>
#include <string>

namespace tabscribe {

// A failure of the source database: an alias, table, field or value that
// cannot be read. The message names what failed. A reader that fails on
// one stored value hands its bytes along, so that a run which goes on past
// the value can still say what was stored.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EDatabaseError(const std::string& message, std::string rawBytes)
        : std::runtime_error(message)
        , FRawBytes(std::make_shared<const std::string>(std::move(rawBytes)))
    {
    }

    bool HasRawBytes() const { return FRawBytes != nullptr; }
    // The stored bytes of the value; empty when the reader did not know them.
    const std::string& RawBytes() const
    {
        static const std::string none;
        return FRawBytes ? *FRawBytes : none;
    }

private:
    std::shared_ptr<const std::string> FRawBytes; // shared: copying an exception does not throw
};

// A failure to create, write or close a file.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A profile (INI) file write that was refused: "Unable to write to <path>".
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value or setting that cannot be turned into the requested form
// (a date that is no date, a number out of range). Callers may absorb it.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A deliberate, silent end of a command: shown to nobody.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

} // namespace tabscribe
