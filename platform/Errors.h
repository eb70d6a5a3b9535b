#pragma once
// Exceptions of the core. Every message is the text a user reads.

#include <stdexcept>
#include <string>

namespace tabscribe {

// A failure of the source database: an alias, table, field or value that
// cannot be read. The message names what failed.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
