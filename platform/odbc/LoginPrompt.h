#pragma once
// How a program asks its user for a database login. The command line asks
// on its terminal without echo; a window would show a login dialog. No
// prompt is installed by default: a driver that needs a password it was not
// given then fails with a message that says how to give it.

#include <functional>
#include <optional>
#include <string>

namespace tabscribe {

struct TLoginRequest {
    std::string Alias;
    std::string User;   // as the alias names it; may be empty
    std::string Reason; // why the login is asked for, for the user to read
};

struct TLogin {
    std::string User;
    std::string Password;
};

// Returns the login, or nothing when the user cancels or none can be asked.
using TLoginPrompt = std::function<std::optional<TLogin>(const TLoginRequest&)>;

void SetLoginPrompt(TLoginPrompt prompt);
// The installed prompt; empty when there is none.
const TLoginPrompt& LoginPrompt();

} // namespace tabscribe
