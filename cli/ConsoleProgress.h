#pragma once
// Progress of a run as one status line on standard error, redrawn at most
// ten times a second; nothing at all when standard error is no terminal.
// Ctrl-C (SIGINT), SIGTERM and SIGHUP, once the handler is installed, end
// the run at its next progress call: StepIt, SetProgress, SetMessage and
// CheckCancel then throw EAbort.

#include "export/Progress.h"

#include <chrono>
#include <string>

namespace tabscribe {

// Makes SIGINT, SIGTERM and SIGHUP only note the request (a signal that is
// ignored, as in a background job or under nohup, stays ignored); a second
// signal of one kind ends the process at once. SIGXFSZ is ignored, so that
// a file size limit fails the write that reaches it.
void InstallInterruptHandler();
// True once one of those signals has arrived.
bool InterruptRequested();
// The first of them that arrived; 0 while none has.
int InterruptSignal();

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
