#include "cli/PasswordPrompt.h"

#include "platform/odbc/LoginPrompt.h"

#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tabscribe {

namespace {

// Turns the terminal's echo off for its lifetime.
class TEchoOff {
public:
    TEchoOff()
    {
        FActive = tcgetattr(STDIN_FILENO, &FSaved) == 0;
        if (FActive) {
            termios quiet = FSaved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~TEchoOff()
    {
        if (FActive)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &FSaved);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    termios FSaved{};
    bool FActive = false;
};

std::optional<TLogin> AskOnTerminal(const TLoginRequest& request)
{
    if (!isatty(STDIN_FILENO))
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
    if (isatty(STDIN_FILENO))
        SetLoginPrompt(AskOnTerminal);
}

} // namespace tabscribe
