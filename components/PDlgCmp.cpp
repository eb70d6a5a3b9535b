#include "components/PDlgCmp.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace tabscribe {

namespace {

constexpr uint32_t kRefreshInterval = 1000; // milliseconds between throttled repaints
constexpr int kExposeWait = 250;            // milliseconds Show waits for its window to be on screen

// Pixel sizes are laid out for a font 13 pixels high; other fonts scale them.
int Scaled(const QWidget& widget, int pixels)
{
    return pixels * widget.fontMetrics().height() / 13;
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

QString DigitGroupSeparator()
{
    const QString separator = QLocale().groupSeparator();
    return separator.isEmpty() ? QString(",") : separator;
}

QString GroupedNumber(int64_t number)
{
    QString digits = QString::number(number < 0 ? -static_cast<uint64_t>(number) : static_cast<uint64_t>(number));
    const QString separator = DigitGroupSeparator();
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return number < 0 ? "-" + digits : digits;
}

uint32_t SystemTickCount()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// ---------------------------------------------------------------- the window

TProgressDialogComponentForm::TProgressDialogComponentForm(QWidget* owner, bool cancellable)
    : QWidget(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName("ProgressDialogComponentForm");
    setWindowTitle("Progress");

    lblMessage = new QLabel(this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblMessage->setFixedSize(Scaled(*this, 225), fontMetrics().height());

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(Scaled(*this, 233), Scaled(*this, 13));
    lblCount = new QLabel(this);
    lblCount->setObjectName("lblCount");
    lblCount->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblCount->setFixedSize(Scaled(*this, 225), fontMetrics().height());
    ShowBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaled(*this, 4), Scaled(*this, 4), Scaled(*this, 4), Scaled(*this, 6));
    layout->setSpacing(Scaled(*this, 7));
    layout->addWidget(lblMessage, 0, Qt::AlignHCenter);
    layout->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
    layout->addWidget(lblCount, 0, Qt::AlignHCenter);
    if (cancellable) {
        btnCancel = new QPushButton("Cancel", this);
        btnCancel->setObjectName("btnCancel");
        btnCancel->setMinimumWidth(Scaled(*this, 75));
        connect(btnCancel, &QPushButton::clicked, this, &TProgressDialogComponentForm::CancelRequested);
        layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
        btnCancel->setFocus();
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CentreOnScreen(*this);

    // Stays above the owner's window without being its child, so disabling
    // the owner does not disable the progress window too.
    if (owner && owner->window()->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
}

void TProgressDialogComponentForm::keyPressEvent(QKeyEvent* event)
{
    if (btnCancel && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CancelRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProgressDialogComponentForm::closeEvent(QCloseEvent* event)
{
    // A cancellable window stays until the operation it shows has ended.
    if (btnCancel) {
        event->ignore();
        emit CancelRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void TProgressDialogComponentForm::SetMessage(const QString& message)
{
    const QString shown = lblMessage->fontMetrics().elidedText(message, Qt::ElideMiddle, lblMessage->width());
    lblMessage->setText(shown);
    lblMessage->setToolTip(shown == message ? QString() : message);
}

void TProgressDialogComponentForm::SetBarMax(int max)
{
    if (max < 0)
        throw std::out_of_range("Max property out of range");
    FMax = max;
    FPosition = std::min(FPosition, FMax);
    ShowBar();
}

void TProgressDialogComponentForm::SetBarPosition(int position)
{
    FPosition = std::clamp(position, 0, FMax);
    FDone = FPosition;
    ShowBar();
}

int TProgressDialogComponentForm::StepBar()
{
    FPosition = FPosition + 1 > FMax ? 0 : FPosition + 1;
    ++FDone;
    return FPosition;
}

QString TProgressDialogComponentForm::CountText() const
{
    return FMax > 0 ? GroupedNumber(FDone) + " of " + GroupedNumber(FMax) : GroupedNumber(FDone);
}

void TProgressDialogComponentForm::ShowBar()
{
    lblCount->setText(CountText());
    // A range of 0 .. 0 would make QProgressBar a busy indicator; a bar with
    // a maximum of 0 shows no progress instead. QProgressBar repaints itself
    // at once on a visible change; with updates held off it only schedules a
    // repaint, so the bar is drawn at the owner's throttled repaints.
    ProgressBar1->setUpdatesEnabled(false);
    ProgressBar1->setRange(0, std::max(FMax, 1));
    ProgressBar1->setValue(FMax == 0 ? 0 : FPosition);
    ProgressBar1->setUpdatesEnabled(true);
}

// ------------------------------------------------------------- the component

TProgressDialog::TProgressDialog(QObject* owner) : QObject(owner) {}

TProgressDialog::~TProgressDialog()
{
    Hide();
}

void TProgressDialog::SetTickSource(TTickSource tick)
{
    FTick = std::move(tick);
}

uint32_t TProgressDialog::Tick() const
{
    return FTick ? FTick() : SystemTickCount();
}

void TProgressDialog::SetCaption(const std::string& caption)
{
    FCaption = caption;
    if (FActive && FForm)
        FForm->setWindowTitle(QString::fromStdString(caption));
}

void TProgressDialog::SetMessage(const std::string& message)
{
    ThrowIfCancelled();
    FMessage = message;
    if (FActive && FForm) {
        FForm->SetMessage(QString::fromStdString(message));
        FForm->repaint();
    }
    // A run through many small tables steps rarely: a new message is a
    // chance to see a click on Cancel too.
    if (FActive && FOptions.testFlag(poAllowCancel)) {
        RefreshDisplay();
        ThrowIfCancelled();
    }
}

void TProgressDialog::SetProgress(int progress)
{
    ThrowIfCancelled();
    FProgress = progress;
    if (!FActive)
        return;
    if (FForm)
        FForm->SetBarPosition(progress);
    RefreshDisplay();
    FireProgress();
    ThrowIfCancelled();
}

void TProgressDialog::SetMax(int max)
{
    FMax = max;
    if (!FActive)
        return;
    if (FForm)
        FForm->SetBarMax(max);
    FireProgress();
}

void TProgressDialog::Show()
{
    if (FActive)
        return;
    FCancelled = false;
    if (FOnShow)
        FOnShow(*this);

    auto form = std::make_unique<TProgressDialogComponentForm>(qobject_cast<QWidget*>(parent()),
                                                               FOptions.testFlag(poAllowCancel));
    connect(form.get(), &TProgressDialogComponentForm::CancelRequested, this, &TProgressDialog::Cancel);
    form->setWindowTitle(QString::fromStdString(FCaption));
    form->SetMessage(QString::fromStdString(FMessage));
    form->SetBarPosition(0);
    form->SetBarMax(FMax);
    form->SetBarPosition(FProgress);
    FForm = form.release();
    FForm->show();
    FForm->repaint();

    if (FOptions.testFlag(poModal))
        DisableOtherWindows();
    FLastUpdate = Tick();
    FActive = true;
    if (FOptions.testFlag(poProcessMessages))
        PaintAtOnce();
}

// The window system maps a new window, and the disabled windows redraw
// greyed, only through the event loop: before the operation's first step,
// which may be long (counting the records of a big table), the events are
// handled until the window is on screen, so it shows whole with its Cancel
// button from the start.
void TProgressDialog::PaintAtOnce()
{
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents();
    while (FForm && FForm->windowHandle() && !FForm->windowHandle()->isExposed() && waited.elapsed() < kExposeWait) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
    if (FForm)
        FForm->repaint();
}

void TProgressDialog::Hide()
{
    if (!FActive)
        return;
    FActive = false;
    EnableDisabledWindows();
    delete FForm.data();
    FProgress = 0;
    FLastUpdate = 0;
    FWindowList.clear();
    if (FOnHide)
        FOnHide(*this);
}

void TProgressDialog::StepIt()
{
    if (!FActive)
        return;
    ThrowIfCancelled();
    if (FForm)
        FProgress = FForm->StepBar();
    RefreshDisplay();
    FireProgress();
    ThrowIfCancelled();
}

// A long step looks for a click on Cancel as often as the display is refreshed.
void TProgressDialog::CheckCancel()
{
    if (!FActive)
        return;
    ThrowIfCancelled();
    if (FOptions.testFlag(poAllowCancel)) {
        RefreshDisplay();
        ThrowIfCancelled();
    }
}

void TProgressDialog::Cancel()
{
    if (!FActive || FCancelled)
        return;
    FCancelled = true;
    if (FForm) {
        FForm->SetMessage("Cancelling...");
        if (FForm->btnCancel)
            FForm->btnCancel->setEnabled(false);
        FForm->repaint();
    }
}

void TProgressDialog::ThrowIfCancelled() const
{
    if (FActive && FCancelled)
        throw EAbort();
}

void TProgressDialog::RefreshDisplay()
{
    if (static_cast<uint32_t>(Tick() - FLastUpdate) < kRefreshInterval)
        return;
    if (FForm) {
        FForm->ShowBar();
        FForm->repaint();
    }
    FLastUpdate = Tick();
    if (FOptions.testFlag(poProcessMessages))
        QCoreApplication::processEvents();
}

void TProgressDialog::FireProgress()
{
    if (FOnProgress)
        FOnProgress(*this, FProgress, FMax);
}

void TProgressDialog::DisableOtherWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == FForm || !window->isVisible() || !window->isEnabled())
            continue;
        window->setEnabled(false);
        FWindowList.emplace_back(window);
    }
}

void TProgressDialog::EnableDisabledWindows()
{
    for (const QPointer<QWidget>& window : FWindowList) {
        if (window)
            window->setEnabled(true);
    }
}

} // namespace tabscribe
