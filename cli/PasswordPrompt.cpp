#include "cli/PasswordPrompt.h"

#include "cli/Console.h"
#include "platform/odbc/LoginPrompt.h"

#include <iostream>
#include <optional>
#include <string>

namespace tabscribe {

namespace {

std::optional<TLogin> AskOnTerminal(const TLoginRequest& request)
{
    if (!StandardInputIsTerminal())
        return std::nullopt;
    TLogin login{request.User, {}};
    std::cerr << request.Reason << '\n';
    if (login.User.empty()) {
        std::cerr << "User for alias " << request.Alias << ": " << std::flush;
        if (!std::getline(std::cin, login.User))
            return std::nullopt;
    }
    std::cerr << "Password for " << login.User << " (alias " << request.Alias << "): " << std::flush;
    bool read = false;
    {
        TEchoOff quiet;
        read = static_cast<bool>(std::getline(std::cin, login.Password));
    }
    std::cerr << '\n';
    if (!read)
        return std::nullopt;
    return login;
}

} // namespace

// Without a terminal no login can be asked for: none is installed, so that
// a missing password is told as such rather than as a cancelled login.
void InstallTerminalLoginPrompt()
{
    if (StandardInputIsTerminal())
        SetLoginPrompt(AskOnTerminal);
}

} // namespace tabscribe
