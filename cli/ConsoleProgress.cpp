#include "cli/ConsoleProgress.h"

#include "platform/Errors.h"

#include <csignal>
#include <cstdio>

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

void TConsoleProgress::ThrowIfInterrupted()
{
    if (InterruptRequested())
        throw EAbort();
}

void TConsoleProgress::CheckCancel()
{
    ThrowIfInterrupted();
}

void TConsoleProgress::SetProgress(int progress)
{
    ThrowIfInterrupted();
    FProgress = progress;
}

void TConsoleProgress::SetMessage(const std::string& message)
{
    ThrowIfInterrupted();
    FMessage = message;
    Draw(true);
}

void TConsoleProgress::Show()
{
    FShown = true;
    Draw(true);
}

void TConsoleProgress::StepIt()
{
    ThrowIfInterrupted();
    if (!FShown)
        return;
    FProgress = FProgress >= FMax ? 0 : FProgress + 1;
    Draw(false);
}

void TConsoleProgress::Hide()
{
    if (FShown && FEnabled)
        std::fputs("\r\033[K", stderr);
    FShown = false;
    FProgress = 0;
}

void TConsoleProgress::Draw(bool force)
{
    if (!FEnabled || !FShown)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - FLastDraw < std::chrono::milliseconds(100))
        return;
    FLastDraw = now;
    std::fprintf(stderr, "\r\033[K%s: %s %d/%d", FCaption.c_str(), FMessage.c_str(), FProgress, FMax);
    std::fflush(stderr);
}

} // namespace tabscribe
