#include "cli/ConsoleProgress.h"

#include "platform/Errors.h"

#include <csignal>
#include <cstdio>

namespace tabscribe {

namespace {

volatile std::sig_atomic_t GInterrupted = 0;

extern "C" void NoteInterrupt(int)
{
    GInterrupted = 1;
}

} // namespace

void InstallInterruptHandler()
{
    // A job started in the background of a shell ignores SIGINT: it stays so.
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // Restart interrupted writes; the handler is reset to the default after
    // the first signal, so a second Ctrl-C stops a run that does not react.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested()
{
    return GInterrupted != 0;
}

void TConsoleProgress::ThrowIfInterrupted()
{
    if (InterruptRequested())
        throw EAbort();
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
