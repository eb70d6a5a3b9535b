#include "cli/Console.h"

#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace tabscribe {

namespace {

// The signals that ask a run to stop: Ctrl-C, kill's default, a closed terminal.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first of them that arrived; 0 while none has.
volatile std::sig_atomic_t GInterrupt = 0;

extern "C" void NoteInterrupt(int signal)
{
    // The stop signals are blocked while this runs: no other can come between.
    if (GInterrupt == 0)
        GInterrupt = signal;
}

} // namespace

void InstallInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals)
        sigaddset(&action.sa_mask, signal);
    // Restart interrupted writes; each handler is reset to the default after
    // its first signal, so a second one of a kind stops a run that does not react.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : kStopSignals) {
        // A job started in the background of a shell ignores SIGINT, one
        // started by nohup SIGHUP: they stay so.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    // A file size limit (ulimit -f) reached fails the write ("File too
    // large") like a full disk, instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool InterruptRequested()
{
    return GInterrupt != 0;
}

int InterruptSignal()
{
    return GInterrupt;
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO);
}

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void UseUtf8Console() {}

struct TEchoOff::TSaved {
    termios Settings{};
};

TEchoOff::TEchoOff()
{
    auto saved = std::make_unique<TSaved>();
    if (tcgetattr(STDIN_FILENO, &saved->Settings) != 0)
        return;
    termios quiet = saved->Settings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    FSaved = std::move(saved);
}

TEchoOff::~TEchoOff()
{
    if (FSaved)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &FSaved->Settings);
}

} // namespace tabscribe
