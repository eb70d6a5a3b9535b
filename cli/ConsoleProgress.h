#pragma once
// Progress of a run as one status line on standard error, redrawn at most
// ten times a second; nothing at all when standard error is no terminal.
// Ctrl-C (SIGINT), SIGTERM and SIGHUP, once the handler is installed, end
// the run at its next progress call: StepIt, SetProgress, SetMessage and
// CheckCancel then throw EAbort.

#include "cli/Console.h"
#include "export/Progress.h"

#include <chrono>
#include <string>

namespace tabscribe {

class TConsoleProgress final : public TProgress {
public:
    explicit TConsoleProgress(bool enabled) : FEnabled(enabled) {}
    void SetCaption(const std::string& caption) override { FCaption = caption; }
    void SetMessage(const std::string& message) override;
    void SetProgress(int progress) override;
    void SetMax(int max) override { FMax = max; }
    void Show() override;
    void StepIt() override;
    void CheckCancel() override;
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
