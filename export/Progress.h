#pragma once
// What the export run needs of a progress display: the operations of the
// window's progress dialog. The command line draws one status line; the
// window shows its progress dialog.

#include <string>

namespace tabscribe {

class TProgress {
public:
    virtual ~TProgress() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetMessage(const std::string& message) = 0;
    virtual void SetProgress(int progress) = 0;
    virtual void SetMax(int max) = 0;
    virtual void Show() = 0;
    virtual void StepIt() = 0;
    virtual void Hide() = 0;
    // A chance to stop in the middle of a long step (a big value): throws
    // EAbort when the user asked to stop, like StepIt, without moving the bar.
    virtual void CheckCancel() {}
};

// A progress display that shows nothing.
class TSilentProgress final : public TProgress {
public:
    void SetCaption(const std::string&) override {}
    void SetMessage(const std::string&) override {}
    void SetProgress(int) override {}
    void SetMax(int) override {}
    void Show() override {}
    void StepIt() override {}
    void Hide() override {}
};

} // namespace tabscribe
