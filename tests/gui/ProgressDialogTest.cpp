// TProgressDialog on real windows: its two states and events, the bar's
// stepping rule, the once-a-second repaint and event handling measured with a
// tick counter the test sets, which windows poModal disables and enables,
// and how a cancellable window ends the operation it shows.

#include "components/PDlgCmp.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using tabscribe::EAbort;
using tabscribe::poAllowCancel;
using tabscribe::poModal;
using tabscribe::poProcessMessages;
using tabscribe::TProgressDialog;
using tabscribe::TProgressDialogComponentForm;

namespace {

// Counts the paint events of the progress window and of its bar.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Keeps one posted event waiting; every time pending events are handled it
// is delivered, counted and posted again.
class TEventLoopProbe : public QObject {
public:
    TEventLoopProbe() { Post(); }
    int Deliveries = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++Deliveries;
        Post();
        return true;
    }

private:
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};

// Records the component's events in order.
struct TEventLog {
    QStringList Entries;
    void Attach(TProgressDialog& dialog)
    {
        dialog.SetOnShow(
            [this](TProgressDialog& sender) { Entries << QString("show form=%1").arg(sender.Form() ? "yes" : "no"); });
        dialog.SetOnHide(
            [this](TProgressDialog& sender) { Entries << QString("hide form=%1").arg(sender.Form() ? "yes" : "no"); });
        dialog.SetOnProgress([this](TProgressDialog&, int position, int max) {
            Entries << QString("progress %1/%2").arg(position).arg(max);
        });
    }
};

// Whether the progress call throws EAbort.
bool Aborts(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EAbort&) {
        return true;
    }
    return false;
}

QList<TProgressDialogComponentForm*> ProgressWindows()
{
    QList<TProgressDialogComponentForm*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TProgressDialogComponentForm*>(window))
            found << form;
    return found;
}

} // namespace

class ProgressDialogTest : public QObject {
    Q_OBJECT

private slots:
    void ValuesAfterCreate()
    {
        TProgressDialog dialog;
        QCOMPARE(dialog.Active(), false);
        QCOMPARE(dialog.Max(), 100);
        QCOMPARE(dialog.Progress(), 0);
        QCOMPARE(dialog.Caption(), std::string());
        QCOMPARE(dialog.Message(), std::string());
        QCOMPARE(dialog.Options(), tabscribe::TProgressOptions());
        QVERIFY(dialog.Form() == nullptr);
    }

    void ShowAndHideHappenOnceEach()
    {
        TEventLog log; // outlives the dialog, whose destructor may still raise OnHide
        TProgressDialog dialog;
        log.Attach(dialog);
        dialog.Show();
        dialog.Show();
        QCOMPARE(ProgressWindows().size(), 1);
        dialog.Hide();
        dialog.Hide();
        QCOMPARE(ProgressWindows().size(), 0);
        QCOMPARE(log.Entries, (QStringList{"show form=no", "hide form=no"}));
    }

    void ShowPutsTheSettingsIntoTheWindow()
    {
        TProgressDialog dialog;
        dialog.SetCaption("Processing table data");
        dialog.SetMessage("Processing CUSTOMER...");
        dialog.SetMax(40);
        dialog.SetProgress(30);
        dialog.Show();
        TProgressDialogComponentForm* form = dialog.Form();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->windowTitle(), QString("Processing table data"));
        QCOMPARE(form->lblMessage->text(), QString("Processing CUSTOMER..."));
        QCOMPARE(form->lblMessage->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(form->ProgressBar1->maximum(), 40);
        QCOMPARE(form->ProgressBar1->value(), 30);

        dialog.SetCaption("Processing table structure");
        dialog.SetMessage("Processing ORDERS...");
        QCOMPARE(form->windowTitle(), QString("Processing table structure"));
        QCOMPARE(form->lblMessage->text(), QString("Processing ORDERS..."));
    }

    void WhileHiddenOnlyValuesAreStored()
    {
        TEventLog log; // outlives the dialog, whose destructor may still raise OnHide
        TProgressDialog dialog;
        log.Attach(dialog);
        dialog.SetProgress(7);
        dialog.StepIt();
        dialog.SetMax(9);
        QCOMPARE(dialog.Progress(), 7);
        QCOMPARE(dialog.Max(), 9);
        QVERIFY(log.Entries.isEmpty());

        dialog.Show();
        QCOMPARE(dialog.Form()->ProgressBar1->value(), 7);
        QCOMPARE(dialog.Form()->ProgressBar1->maximum(), 9);
    }

    void EventsWhileShown()
    {
        TEventLog log;
        TProgressDialog dialog;
        dialog.Show();
        log.Attach(dialog);
        dialog.SetMax(5);
        dialog.SetProgress(2);
        dialog.StepIt();
        QCOMPARE(log.Entries, (QStringList{"progress 0/5", "progress 2/5", "progress 3/5"}));
    }

    // The bar steps by 1 and starts over from 0 past Max; Progress follows
    // it, and the bar shows it from the next refresh.
    void StepItWrapsPastMax_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("positions");

        QTest::newRow("max 3") << 3 << 0 << QList<int>{1, 2, 3, 0, 1};
        QTest::newRow("max 0 shows no progress") << 0 << 0 << QList<int>{0, 0};
        QTest::newRow("progress set beyond max is held at max") << 4 << 9 << QList<int>{0, 1};
    }
    void StepItWrapsPastMax()
    {
        QFETCH(int, max);
        QFETCH(int, start);
        QFETCH(QList<int>, positions);

        uint32_t now = 100;
        TProgressDialog dialog;
        dialog.SetTickSource([&now] { return now; });
        dialog.SetMax(max);
        dialog.Show();
        dialog.SetProgress(start);
        QList<int> seen;
        for (qsizetype i = 0; i < positions.size(); ++i) {
            now += 1000;
            dialog.StepIt();
            QCOMPARE(dialog.Form()->BarPosition(), dialog.Progress());
            QCOMPARE(dialog.Form()->ProgressBar1->value(), dialog.Progress());
            seen << dialog.Progress();
        }
        QCOMPARE(seen, positions);
        QVERIFY(dialog.Form()->ProgressBar1->maximum() > dialog.Form()->ProgressBar1->minimum());
    }

    void HideResetsProgressAndKeepsTheRest()
    {
        TProgressDialog dialog;
        dialog.SetCaption("c");
        dialog.SetMessage("m");
        dialog.SetOptions(poProcessMessages);
        dialog.Show();
        dialog.SetMax(10);
        dialog.SetProgress(6);
        dialog.Hide();
        QCOMPARE(dialog.Progress(), 0);
        QCOMPARE(dialog.Caption(), std::string("c"));
        QCOMPARE(dialog.Message(), std::string("m"));
        QCOMPARE(dialog.Max(), 10);
        QCOMPARE(dialog.Options(), tabscribe::TProgressOptions(poProcessMessages));
        dialog.Show();
        QCOMPARE(dialog.Form()->ProgressBar1->value(), 0);
    }

    void NegativeMaxIsRefusedAtShow()
    {
        TProgressDialog dialog;
        dialog.SetMax(-1);
        QVERIFY_THROWS_EXCEPTION(std::exception, dialog.Show());
        QCOMPARE(dialog.Active(), false);
        QCOMPARE(ProgressWindows().size(), 0);
    }

    // Many steps within one second: every step moves the position and
    // raises OnProgress, but the bar and the count show it, the window is
    // repainted and pending events handled only when a full second has
    // passed on the tick counter since the last time.
    void RepaintsAtMostOnceASecond()
    {
        uint32_t now = 5000;
        int progressEvents = 0;
        TProgressDialog dialog;
        dialog.SetTickSource([&now] { return now; });
        dialog.SetOptions(poProcessMessages);
        dialog.SetMax(1000);
        dialog.SetOnProgress([&](TProgressDialog&, int, int) { ++progressEvents; });
        dialog.Show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.Form()));
        QCoreApplication::processEvents();

        TPaintCounter paints;
        dialog.Form()->installEventFilter(&paints);
        dialog.Form()->ProgressBar1->installEventFilter(&paints);
        TEventLoopProbe probe;

        for (int i = 0; i < 200; ++i) {
            now += 4; // 800 ms in all
            i % 2 ? dialog.StepIt() : dialog.SetProgress(dialog.Progress() + 1);
        }
        QCOMPARE(dialog.Progress(), 200);
        QCOMPARE(dialog.Form()->BarPosition(), 200);
        QVERIFY(dialog.Form()->ProgressBar1->value() < 200);
        QCOMPARE(progressEvents, 200);
        QCOMPARE(paints.Paints, 0);
        QCOMPARE(probe.Deliveries, 0);

        now += 200; // a full second since Show
        dialog.StepIt();
        QVERIFY(paints.Paints > 0);
        QCOMPARE(probe.Deliveries, 1);
        QCOMPARE(dialog.Form()->ProgressBar1->value(), 201);
        QCOMPARE(dialog.Form()->lblCount->text(), QString("201 of 1,000"));

        const int paintsAtRefresh = paints.Paints;
        for (int i = 0; i < 100; ++i) {
            now += 9;
            dialog.StepIt();
        }
        QCOMPARE(paints.Paints, paintsAtRefresh);
        QCOMPARE(probe.Deliveries, 1);
        QCOMPARE(progressEvents, 301);
    }

    // A long message keeps its start and its end (the table's name), cut
    // in the middle, whole in the tooltip; the count line tells the records
    // done of the total, digits grouped, and counts on past a bar that
    // starts over.
    void LongMessageAndCountLine()
    {
        uint32_t now = 100;
        TProgressDialog dialog;
        dialog.SetTickSource([&now] { return now; });
        dialog.SetMax(12000000);
        dialog.Show();
        const QString message = "Processing customer_orders_archive_1998_with_a_very_long_name_indeed_1998...";
        dialog.SetMessage(message.toStdString());
        const QLabel* label = dialog.Form()->lblMessage;
        QVERIFY2(label->text().startsWith("Processing cust"), qPrintable(label->text()));
        QVERIFY2(label->text().endsWith("1998..."), qPrintable(label->text()));
        QVERIFY(label->text().size() < message.size());
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QCOMPARE(label->toolTip(), message);
        dialog.SetMessage("Processing ORDERS...");
        QCOMPARE(label->text(), QString("Processing ORDERS..."));
        QCOMPARE(label->toolTip(), QString());

        dialog.SetProgress(1234566);
        dialog.StepIt();
        now += 1000;
        dialog.StepIt();
        QCOMPARE(dialog.Form()->lblCount->text(), QString("1,234,568 of 12,000,000"));

        dialog.SetMax(0); // a source that cannot count: the steps alone
        dialog.SetProgress(0);
        for (int i = 0; i < 5; ++i)
            dialog.StepIt();
        QCOMPARE(dialog.Progress(), 0);
        now += 1000;
        dialog.StepIt();
        QCOMPARE(dialog.Form()->lblCount->text(), QString("6"));
    }

    // Show returns with the window on screen and the other windows shown
    // disabled, before the operation's first step (a long count) can hold
    // the event loop.
    void ShowReturnsWithTheWindowOnScreen()
    {
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TProgressDialog dialog(&owner);
        dialog.SetOptions(poModal | poProcessMessages | poAllowCancel);
        dialog.Show();
        QVERIFY(dialog.Form()->windowHandle()->isExposed());
        QVERIFY(dialog.Form()->btnCancel->isVisible());
        QVERIFY(!owner.isEnabled());
        dialog.Hide();
        QVERIFY(owner.isEnabled());
    }

    void ThrottleSurvivesTheTickWrapping()
    {
        uint32_t now = 0xFFFFFE00u;
        TProgressDialog dialog;
        dialog.SetTickSource([&now] { return now; });
        dialog.SetOptions(poProcessMessages);
        dialog.Show();
        TEventLoopProbe probe;

        now = 0x00000100u; // 768 ms later, past the wrap
        dialog.StepIt();
        QCOMPARE(probe.Deliveries, 0);
        now = 0x000001F0u; // 1008 ms later
        dialog.StepIt();
        QCOMPARE(probe.Deliveries, 1);
    }

    void WithoutProcessMessagesNoEventsAreHandled()
    {
        uint32_t now = 100;
        TProgressDialog dialog;
        dialog.SetTickSource([&now] { return now; });
        dialog.Show();
        TEventLoopProbe probe;
        for (int i = 0; i < 5; ++i) {
            now += 2000;
            dialog.StepIt();
        }
        QCOMPARE(probe.Deliveries, 0);
    }

    // poModal disables exactly the visible, enabled top-level windows and
    // enables again exactly those, as far as they still exist.
    void ModalDisablesOnlyWhatItMustAndRestoresIt()
    {
        QWidget enabled;
        enabled.show();
        QWidget alreadyDisabled;
        alreadyDisabled.setEnabled(false);
        alreadyDisabled.show();
        QWidget hidden;
        auto* vanishing = new QWidget;
        vanishing->show();

        TProgressDialog dialog(&enabled);
        dialog.SetOptions(poModal);
        dialog.Show();
        QVERIFY(!enabled.isEnabled());
        QVERIFY(!alreadyDisabled.isEnabled());
        QVERIFY(hidden.isEnabled());
        QVERIFY(!vanishing->isEnabled());
        QVERIFY(dialog.Form()->isEnabled());

        delete vanishing;
        hidden.show();
        dialog.Hide();
        QVERIFY(enabled.isEnabled());
        QVERIFY(!alreadyDisabled.isEnabled());
        QVERIFY(hidden.isEnabled());
    }

    void WithoutModalNothingIsDisabled()
    {
        QWidget window;
        window.show();
        TProgressDialog dialog(&window);
        dialog.Show();
        QVERIFY(window.isEnabled());
    }

    void ClosingTheWindowByHandKeepsItShown()
    {
        QWidget window;
        window.show();
        TProgressDialog dialog(&window);
        dialog.SetOptions(poModal);
        dialog.Show();
        dialog.Form()->close();
        QCOMPARE(dialog.Active(), true);
        QVERIFY(!window.isEnabled());
        dialog.StepIt();
        dialog.Hide();
        QVERIFY(window.isEnabled());
        QCOMPARE(ProgressWindows().size(), 0);
    }

    void DestroyingWhileShownHidesFirst()
    {
        QWidget window;
        window.show();
        TEventLog log;
        auto dialog = std::make_unique<TProgressDialog>(&window);
        dialog->SetOptions(poModal);
        log.Attach(*dialog);
        dialog->Show();
        QPointer<TProgressDialogComponentForm> form = dialog->Form();
        QVERIFY(!window.isEnabled());

        dialog.reset();
        QVERIFY(form.isNull());
        QVERIFY(window.isEnabled());
        QCOMPARE(log.Entries, (QStringList{"show form=no", "hide form=no"}));
    }

    // Only a cancellable window has the Cancel button; the other keeps its
    // close box that merely hides it (above) and ignores Esc.
    void CancelButtonOnlyWhenAllowed()
    {
        TProgressDialog plain;
        plain.Show();
        QVERIFY(plain.Form()->btnCancel == nullptr);
        QTest::keyClick(plain.Form(), Qt::Key_Escape);
        QVERIFY(!plain.Cancelled());
        QVERIFY(!Aborts([&] { plain.StepIt(); }));

        TProgressDialog cancellable;
        cancellable.SetOptions(poAllowCancel);
        cancellable.Show();
        QPushButton* button = cancellable.Form()->btnCancel;
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QCOMPARE(button->text(), QString("Cancel"));
    }

    // Each way a user cancels makes every later progress call throw EAbort
    // while the window is shown; Hide never throws, and the next Show starts
    // afresh.
    void CancelEndsTheOperationAtItsNextProgressCall_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("call");
        for (const char* trigger : {"button", "escape", "close box", "Cancel()"})
            for (const char* call : {"StepIt", "SetMessage", "SetProgress"})
                QTest::addRow("%s, then %s", trigger, call) << trigger << call;
    }
    void CancelEndsTheOperationAtItsNextProgressCall()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, call);
        QWidget window;
        window.show();
        TProgressDialog dialog(&window);
        dialog.SetOptions(poModal | poAllowCancel);
        dialog.Show();
        TProgressDialogComponentForm* form = dialog.Form();
        const auto progressCall = [&] {
            if (call == "StepIt")
                dialog.StepIt();
            else if (call == "SetMessage")
                dialog.SetMessage("Processing NEXT...");
            else
                dialog.SetProgress(5);
        };
        QVERIFY(!Aborts(progressCall));

        if (trigger == "button")
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        else if (trigger == "escape")
            QTest::keyClick(form, Qt::Key_Escape);
        else if (trigger == "close box")
            form->close();
        else
            dialog.Cancel();

        QVERIFY(dialog.Cancelled());
        QVERIFY(form->isVisible()); // stays until its owner hides it
        QVERIFY(!form->btnCancel->isEnabled());
        QVERIFY(Aborts(progressCall));
        QVERIFY(Aborts(progressCall)); // and again, should a caller swallow one
        QVERIFY(!Aborts([&] {
            dialog.SetCaption("x");
            dialog.SetMax(10);
        }));

        dialog.Hide();
        QVERIFY(window.isEnabled());
        QVERIFY(!Aborts([&] {
            dialog.SetProgress(0);
            dialog.SetMessage("hidden");
            dialog.StepIt();
        }));
        dialog.Show();
        QVERIFY(!dialog.Cancelled());
        QVERIFY(!Aborts(progressCall));
        QVERIFY(dialog.Form()->btnCancel->isEnabled());
    }

    // A click waiting in the event queue is seen at the next throttled
    // repaint, inside the StepIt that then throws; a new message also handles
    // events (throttled) in a cancellable window, for runs through many small
    // tables.
    void QueuedClickIsSeenAtTheNextRefresh()
    {
        uint32_t tick = 5000;
        TProgressDialog dialog;
        dialog.SetOptions(poProcessMessages | poAllowCancel);
        dialog.SetTickSource([&tick] { return tick; });
        dialog.Show();
        QTimer::singleShot(0, dialog.Form()->btnCancel, &QPushButton::click);
        QVERIFY(!Aborts([&] { dialog.StepIt(); })); // within the second: no events handled
        tick += 1000;
        QVERIFY(Aborts([&] { dialog.StepIt(); }));

        dialog.Hide();
        dialog.Show();
        QTimer::singleShot(0, dialog.Form()->btnCancel, &QPushButton::click);
        QVERIFY(!Aborts([&] { dialog.SetMessage("Processing A..."); }));
        tick += 1000;
        QVERIFY(Aborts([&] { dialog.SetMessage("Processing B..."); }));
    }

    void DestroyedWithItsOwner()
    {
        bool hidden = false;
        auto owner = std::make_unique<QWidget>();
        owner->show();
        auto* dialog = new TProgressDialog(owner.get());
        dialog->SetOnHide([&hidden](TProgressDialog&) { hidden = true; });
        dialog->Show();
        owner.reset();
        QVERIFY(hidden);
        QCOMPARE(ProgressWindows().size(), 0);
    }
};

QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"
