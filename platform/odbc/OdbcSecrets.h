#pragma once
// Passwords never reach a message: every text an ODBC driver hands back is
// passed through ScrubSecrets before a user can read it. A password travels
// only in the connection string (PWD=), so that is where it is masked: a
// message is never searched for the password itself, which would show it
// to whoever sees which letters were masked.

#include <string>
#include <string_view>

namespace tabscribe {

// The text with the value of every PWD= or PASSWORD= key of a connection
// string replaced by "***".
std::string ScrubSecrets(std::string_view text);

// True when a connection string names a password (PWD= or PASSWORD=).
bool ConnectionStringHasPassword(std::string_view connect);

// A connection string value, in braces when it holds ; { } or blanks at its ends.
std::string ConnectionValue(const std::string& value);

} // namespace tabscribe
