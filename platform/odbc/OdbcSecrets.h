#pragma once
// Passwords never reach a message: every text an ODBC driver hands back is
// passed through ScrubSecrets before a user can read it.

#include <string>
#include <string_view>

namespace tabscribe {

// Remembers a password of this process so that ScrubSecrets hides it.
void RememberSecret(const std::string& password);

// The text with the value of every PWD= or PASSWORD= key of a connection
// string, and every remembered password, replaced by "***".
std::string ScrubSecrets(std::string_view text);

// True when a connection string names a password (PWD= or PASSWORD=).
bool ConnectionStringHasPassword(std::string_view connect);

// A connection string value, in braces when it holds ; { } or blanks at its ends.
std::string ConnectionValue(const std::string& value);

} // namespace tabscribe
