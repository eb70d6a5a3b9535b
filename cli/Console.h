#pragma once
// What the command line needs of its console that differs between Linux
// and Windows (Console_posix.cpp, Console_windows.cpp).

#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

// Makes the stop requests (Linux: SIGINT, SIGTERM, SIGHUP; Windows: Ctrl-C,
// Ctrl-Break, a closed console window, logoff, shutdown) only note the
// request; the run then stops at its next check. A second request of one
// kind ends the process at once. Linux: SIGXFSZ is ignored, so that a file
// size limit fails the write like a full disk.
void InstallInterruptHandler();
// True once a stop request has arrived.
bool InterruptRequested();
// The signal number of the first request (SIGINT for Ctrl-C and Ctrl-Break,
// SIGTERM for the others on Windows); 0 while none has arrived.
int InterruptSignal();

bool StandardInputIsTerminal();
bool StandardErrorIsTerminal();

// The command line's arguments as UTF-8 texts, whatever the system's code
// page (Windows passes the program its arguments as UTF-16).
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Makes the console show the UTF-8 texts the program writes (Windows).
void UseUtf8Console();

// Turns the terminal's echo off for its lifetime (a password is typed).
class TEchoOff {
public:
    TEchoOff();
    ~TEchoOff();
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    struct TSaved;
    std::unique_ptr<TSaved> FSaved; // none when the echo was not changed
};

} // namespace tabscribe
