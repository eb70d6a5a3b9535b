// Stopping a long export from the window: Cancel, Esc and the close box of
// the progress window end the run within a second, the script keeps every
// statement written before and ends at a complete one (no footer), and the
// window takes the next run. Closing the main window during a run asks
// first: Yes cancels and closes once the run has ended, No goes on.

#include "app/TabscribeForm.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"
#include "components/PDlgCmp.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

constexpr int kRows = 1000000; // a few seconds of data, so that a cancel finds the run busy
const char* const kFooter = "-- the end";

// A SQLite database with one long table (big) and one after it (tail),
// named by the alias LONG.
class TLongSource {
public:
    TLongSource() : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString((FDir / "aliases.ini").string()))
    {
        MakeSqliteDatabase(FDir / "long.db",
                           "CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), amount NUMERIC(10,2));"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                               + std::to_string(kRows)
                               + ") INSERT INTO big SELECT i, 'name ' || i, i / 100.0 FROM n;"
                                 "CREATE TABLE tail (id INTEGER PRIMARY KEY); INSERT INTO tail VALUES (1);");
        WriteFile(FDir / "aliases.ini", "[LONG]\nDRIVER=SQLITE\nPATH=long.db\n");
    }
    std::filesystem::path operator/(const std::string& name) const { return FDir / name; }

private:
    TempDir FDir;
    TEnvironmentSetting FAliases;
};

std::unique_ptr<TTabscribeForm> NewExportWindow(const TLongSource& source, const std::string& script)
{
    auto window = std::make_unique<TTabscribeForm>(BinDir().string() + "/");
    window->show();
    window->cbAlias->setCurrentIndex(window->cbAlias->findText("LONG"));
    window->cbTarget->setCurrentIndex(window->cbTarget->findText("SQLite"));
    window->chkData->setChecked(true);
    window->memFooter->setPlainText(kFooter);
    window->edtScript->SetText(Q(source / script));
    // The run writes a million records in well under a second: a clock ten
    // times as fast gives it refreshes (and so chances to see the user)
    // every tenth of a second, as a run of ten times the rows has each second.
    window->ProgressDialog1->SetTickSource([] { return SystemTickCount() * 10; });
    return window;
}

// Runs the action once, as soon as the data section has written a thousand
// records; it notes when. The poll only runs when the run handles events.
class TWhenDataRuns {
public:
    TWhenDataRuns(TProgressDialog& progress, std::function<void(TProgressDialogComponentForm&)> action)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this, &progress, action] {
            if (FDone || !progress.Active() || progress.Caption() != "Processing table data"
                || progress.Progress() < 1000)
                return;
            FDone = true;
            FClock.start();
            action(*progress.Form());
        });
        FTimer.start(10);
    }
    bool Done() const { return FDone; }
    qint64 MillisecondsSince() const { return FClock.elapsed(); }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    bool FDone = false;
};

// Notes the longest time between two rounds of event handling.
class TEventGapProbe {
public:
    TEventGapProbe()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FClock.isValid())
                Longest = std::max(Longest, FClock.elapsed());
            FClock.start();
        });
        FTimer.start(10);
    }
    qint64 Longest = 0;

private:
    QTimer FTimer;
    QElapsedTimer FClock;
};

// The script loaded into a fresh SQLite database: the number of rows of big,
// or -1 when it does not load. The script carries its own transactions; a
// partial one ends inside its last, whose rows are committed here too.
int RowsAfterLoading(const std::filesystem::path& script, const std::filesystem::path& database)
{
    sqlite3* raw = nullptr;
    sqlite3_open(database.c_str(), &raw);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    const std::string statements = "PRAGMA synchronous=OFF;\n" + ReadFile(script);
    if (sqlite3_exec(db.get(), statements.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    if (!sqlite3_get_autocommit(db.get()) && sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM big", -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return rows;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A cancelled run's partial script: it loads, holds part of big and nothing of the
// tables after it, ends with a whole INSERT (of several records), or the COMMIT after
// one, and has no footer.
void CheckCancelledScript(const TLongSource& source, const std::string& name)
{
    // No script was there before the run, so none is now: what was written
    // is kept beside it as NAME.partial.
    QVERIFY(!std::filesystem::exists(source / name));
    const std::string script = ReadFile(source / (name + ".partial"));
    QVERIFY2(script.size() >= 2 && script.substr(script.size() - 2) == "\r\n", "the script ends with a whole line");
    std::string trimmed = script;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == '\n'))
        trimmed.pop_back();
    // A cancel that comes just after a transaction's last INSERT finds its COMMIT written too.
    QVERIFY2(trimmed.ends_with(");") || trimmed.ends_with(");\r\nCOMMIT;"),
             trimmed.substr(trimmed.size() - 80).c_str());
    QVERIFY(script.find(kFooter) == std::string::npos);
    QVERIFY(script.find("INSERT INTO tail") == std::string::npos);

    const int rows = RowsAfterLoading(source / (name + ".partial"), source / (name + ".db"));
    QVERIFY2(rows >= 1000 && rows < kRows, qPrintable(QString::number(rows)));
    // Every record written (each holds one 'name N') loaded.
    QCOMPARE(Occurrences(script, "'name "), size_t(rows));
}

void CheckWindowIsBack(TTabscribeForm& window)
{
    QVERIFY(!window.Running());
    QVERIFY(!window.ProgressDialog1->Active());
    QVERIFY(window.isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

} // namespace

class CancelExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(std::filesystem::exists(BinDir() / "SQLite.SDF"), "the dialect files lie beside the programs");
        // A window closed by a test must not end the test program's own loop.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void CancellingEndsTheRunAtACompleteStatement_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box of the progress window") << "close box";
    }
    void CancellingEndsTheRunAtACompleteStatement()
    {
        QFETCH(QString, trigger);
        TLongSource source;
        const auto window = NewExportWindow(source, "cancelled.sql");
        TMessageBoxCatcher boxes;
        TWhenDataRuns cancel(*window->ProgressDialog1, [&](TProgressDialogComponentForm& form) {
            if (trigger == "button")
                QTest::mouseClick(form.btnCancel, Qt::LeftButton);
            else if (trigger == "escape")
                QTest::keyClick(&form, Qt::Key_Escape);
            else
                form.close();
        });

        QTest::mouseClick(window->btnOk, Qt::LeftButton);

        QVERIFY(cancel.Done());
        QVERIFY2(cancel.MillisecondsSince() < 1000, qPrintable(QString::number(cancel.MillisecondsSince())));
        QCOMPARE(boxes.Boxes.size(), size_t(0)); // a cancel is no failure to report
        CheckWindowIsBack(*window);
        CheckCancelledScript(source, "cancelled.sql");
    }

    // After a cancel the window runs the whole export, handling its events
    // at least once a second all along, so a click on Cancel is never left
    // waiting longer.
    void WindowRunsAgainAfterACancel()
    {
        TLongSource source;
        const auto window = NewExportWindow(source, "first.sql");
        TMessageBoxCatcher boxes;
        {
            TWhenDataRuns cancel(*window->ProgressDialog1,
                                 [](TProgressDialogComponentForm& form) { form.btnCancel->click(); });
            QTest::mouseClick(window->btnOk, Qt::LeftButton);
            QVERIFY(cancel.Done());
        }
        CheckCancelledScript(source, "first.sql");

        window->edtScript->SetText(Q(source / "second.sql"));
        bool shownWithCancel = false;
        window->ProgressDialog1->SetOnProgress([&](TProgressDialog& dialog, int, int) {
            shownWithCancel = dialog.Form() && dialog.Form()->btnCancel && dialog.Form()->btnCancel->isEnabled();
        });
        TEventGapProbe gaps;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        window->ProgressDialog1->SetOnProgress(nullptr);

        QCOMPARE(boxes.Boxes.size(), size_t(0));
        QVERIFY(shownWithCancel);
        QVERIFY2(gaps.Longest < 1500, qPrintable(QString::number(gaps.Longest)));
        CheckWindowIsBack(*window);
        const std::string script = ReadFile(source / "second.sql");
        QVERIFY(script.find(kFooter) != std::string::npos);
        QCOMPARE(RowsAfterLoading(source / "second.sql", source / "second.db"), kRows);
    }

    // Closing the main window during a run asks; Yes cancels the run and the
    // window closes once it has ended, No lets the run finish in the open
    // window.
    void ClosingTheWindowDuringARunAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes: cancel and close") << true;
        QTest::newRow("No: go on") << false;
    }
    void ClosingTheWindowDuringARunAsks()
    {
        QFETCH(bool, yes);
        TLongSource source;
        const auto window = NewExportWindow(source, "closed.sql");
        std::vector<TShownBox> questions;
        bool visibleDuringQuestion = false;
        TModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
            questions.push_back({box.text(), box.windowTitle(), box.icon(), box.standardButtons()});
            visibleDuringQuestion = window->isVisible();
            if (QAbstractButton* button = box.button(yes ? QMessageBox::Yes : QMessageBox::No))
                button->click();
        });
        bool visibleAfterClose = false;
        TWhenDataRuns close(*window->ProgressDialog1, [&](TProgressDialogComponentForm&) {
            window->close();
            visibleAfterClose = window->isVisible();
        });

        QTest::mouseClick(window->btnOk, Qt::LeftButton);

        QVERIFY(close.Done());
        QCOMPARE(questions.size(), size_t(1));
        QVERIFY2(questions[0].Text.contains("Cancel the export"), qPrintable(questions[0].Text));
        QCOMPARE(questions[0].Title, QString("BDE Tabscribe 1.0"));
        QCOMPARE(questions[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(visibleDuringQuestion);
        QVERIFY(visibleAfterClose); // never hidden while the run goes on
        QVERIFY(!window->Running());
        QVERIFY(!window->ProgressDialog1->Active());
        QCOMPARE(window->isVisible(), !yes);
        if (yes) {
            CheckCancelledScript(source, "closed.sql");
        } else {
            QVERIFY(ReadFile(source / "closed.sql").find(kFooter) != std::string::npos);
            window->close(); // with no run going, closing asks nothing
            QVERIFY(!window->isVisible());
            QCOMPARE(answer.Count(), 1);
        }
    }
};

QTEST_MAIN(CancelExportWindowTest)
#include "CancelExportWindowTest.moc"
