#pragma once
// TProgressDialog: a non-visual component that shows a small progress window
// (caption, one message line, a bar, the count done of the total) while a
// long operation runs on the caller's own thread. Progress changes repaint
// the window, and optionally handle pending events, at most once a second:
// a step only counts, and the bar and the count are brought up to date at
// those repaints, so a step costs next to nothing; poModal keeps the program's
// other windows disabled while it is shown; poAllowCancel gives the window a
// Cancel button (Esc and the close box do the same), after which the next
// progress call throws EAbort so the operation ends where it stands. The
// export run drives it through the core's TProgress interface.

#include "export/Progress.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tabscribe {

enum TProgressOption {
    poModal = 0x1,           // disable the program's other windows while shown
    poProcessMessages = 0x2, // handle pending events at each throttled repaint
    poAllowCancel = 0x4,     // a Cancel button; Esc and the close box cancel too
};
Q_DECLARE_FLAGS(TProgressOptions, TProgressOption)

// The progress window: its caption, the centred message label and the bar.
class TProgressDialogComponentForm : public QWidget {
    Q_OBJECT

public:
    // With cancellable, the window holds a Cancel button under the bar.
    explicit TProgressDialogComponentForm(QWidget* owner, bool cancellable = false);

    // Shows the message on one line, a long one cut in the middle (the
    // start and the end, the table's name, stay); the tooltip holds it whole.
    void SetMessage(const QString& message);
    // The bar runs from 0 to max; a negative max is refused.
    void SetBarMax(int max);
    // Moves the bar, held within 0 .. max as a progress bar does.
    void SetBarPosition(int position);
    // Advances the bar by its step of 1; past max it starts over at 0.
    // Returns the new position. Only the position changes: ShowBar puts it
    // on the bar and the count line.
    int StepBar();
    int BarPosition() const { return FPosition; }
    int BarMax() const { return FMax; }
    // The count done: set with the position, one more at every step (a
    // step past max starts the bar over, never the count).
    int64_t Done() const { return FDone; }
    // Puts the position on the bar and the count on its line.
    void ShowBar();
    // "1,234 of 5,000": the count done and, when max is above 0, the total.
    QString CountText() const;

    QLabel* lblMessage;
    QProgressBar* ProgressBar1;
    QLabel* lblCount; // the count done of the total, under the bar
    QPushButton* btnCancel = nullptr; // only in a cancellable window

signals:
    // The user asked to stop: the Cancel button, Esc, or the close box of a
    // cancellable window (which then stays open until its owner hides it).
    void CancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int FPosition = 0;
    int FMax = 100;
    int64_t FDone = 0;
};

// The number with its digits grouped in threes ("12,000,000"), with the
// group separator of the user's locale (a comma where it has none).
QString GroupedNumber(int64_t number);
// That separator.
QString DigitGroupSeparator();

class TProgressDialog : public QObject, public TProgress {
    Q_OBJECT

public:
    using TProgressEvent = std::function<void(TProgressDialog& sender, int position, int max)>;
    using TNotifyEvent = std::function<void(TProgressDialog& sender)>;
    // A millisecond tick counter; it may wrap around at 2^32.
    using TTickSource = std::function<uint32_t()>;

    // The owner (may be null) holds the component and the progress window.
    explicit TProgressDialog(QObject* owner = nullptr);
    // Hides first when shown (with OnHide).
    ~TProgressDialog() override;

    const std::string& Caption() const { return FCaption; }
    const std::string& Message() const { return FMessage; }
    int Progress() const { return FProgress; }
    int Max() const { return FMax; }
    TProgressOptions Options() const { return FOptions; }
    bool Active() const { return FActive; }
    // The progress window while shown; null while hidden.
    TProgressDialogComponentForm* Form() const { return FForm; }
    // True from a Cancel (by the user or by Cancel()) until the next Show
    // from hidden. While it holds, StepIt, SetProgress and SetMessage throw
    // EAbort, so the operation being shown ends at its next progress call.
    bool Cancelled() const { return FCancelled; }
    // Asks the running operation to stop, as the Cancel button does.
    void Cancel();

    void SetCaption(const std::string& caption) override;
    void SetMessage(const std::string& message) override;
    void SetProgress(int progress) override;
    void SetMax(int max) override;
    void SetOptions(TProgressOptions options) { FOptions = options; }
    void SetOnProgress(TProgressEvent handler) { FOnProgress = std::move(handler); }
    void SetOnShow(TNotifyEvent handler) { FOnShow = std::move(handler); }
    void SetOnHide(TNotifyEvent handler) { FOnHide = std::move(handler); }
    // Replaces the millisecond tick counter (tests); null restores the clock.
    void SetTickSource(TTickSource tick);

    void Show() override;
    void StepIt() override;
    void CheckCancel() override;
    void Hide() override;

private:
    void RefreshDisplay();
    void PaintAtOnce();
    void DisableOtherWindows();
    void EnableDisabledWindows();
    uint32_t Tick() const;
    void FireProgress();
    void ThrowIfCancelled() const;

    QPointer<TProgressDialogComponentForm> FForm;
    bool FActive = false;
    bool FCancelled = false;
    std::string FCaption;
    std::string FMessage;
    int FProgress = 0;
    int FMax = 100;
    uint32_t FLastUpdate = 0;
    std::vector<QPointer<QWidget>> FWindowList;
    TProgressOptions FOptions;
    TProgressEvent FOnProgress;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    TTickSource FTick;
};

// The process's millisecond tick: milliseconds of a steady clock, cut to 32 bits.
uint32_t SystemTickCount();

} // namespace tabscribe

Q_DECLARE_OPERATORS_FOR_FLAGS(tabscribe::TProgressOptions)
