/*
 * Keeps a caption, a message and a count, and paints them over a single terminal line. SetMessage,
 * SetProgress and StepIt look for a stop request before they change anything, so a call that
 * throws leaves the state as it was. Steps count only between Show and Hide.
 */
#include "cli/ConsoleProgress.h"

#include "platform/Errors.h"

#include <cstdio>

namespace tabscribe {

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
    // Not drawn here: the number appears with the next draw.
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
    // Wraps round: with FMax 100, 99 becomes 100 and 100 becomes 0.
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
    // A forced draw skips the wait, so a new message shows at once.
    if (!force && now - FLastDraw < std::chrono::milliseconds(100))
        return;
    FLastDraw = now;
    std::fprintf(stderr, "\r\033[K%s: %s %d/%d", FCaption.c_str(), FMessage.c_str(), FProgress, FMax);
    std::fflush(stderr);
}

} // namespace tabscribe
