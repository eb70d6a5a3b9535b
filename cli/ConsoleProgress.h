#pragma once
// Progress of a run as one status line on standard error, redrawn at most
// ten times a second; nothing at all when standard error is no terminal.
// Ctrl-C (SIGINT), once the handler is installed, ends the run at its next
// progress call: StepIt, SetProgress and SetMessage then throw EAbort.

#include "export/Progress.h"

#include <chrono>
#include <string>

namespace tabscribe {

// Makes SIGINT only note the request; a second Ctrl-C ends the process at once.
void InstallInterruptHandler();
// True once SIGINT has arrived.
bool InterruptRequested();

class TConsoleProgress final : public TProgress {
public:
    explicit TConsoleProgress(bool enabled) : FEnabled(enabled) {}
    void SetCaption(const std::string& caption) override { FCaption = caption; }
    void SetMessage(const std::string& message) override;
    void SetProgress(int progress) override;
    void SetMax(int max) override { FMax = max; }
    void Show() override;
    void StepIt() override;
    void Hide() override;

private:
    void Draw(bool force);
    static void ThrowIfInterrupted();

    bool FEnabled;
    bool FShown = false;
    std::string FCaption, FMessage;
    int FProgress = 0, FMax = 100;
    std::chrono::steady_clock::time_point FLastDraw{};
};

} // namespace tabscribe
