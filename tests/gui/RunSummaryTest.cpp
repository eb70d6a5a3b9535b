// After every run the window shows what the run did: the summary dialog
// with what was written where and what was passed over, read-only and
// copyable; a failing run still shows its error box first.

#include "app/RunSummaryDialog.h"
#include "app/TabscribeForm.h"
#include "components/FilenameEdit.h"
#include "components/PDlgCmp.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTest>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// An alias on the Paradox field samples, whose bcd table holds invalid digits.
class TFieldsAlias {
public:
    TFieldsAlias() : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString((FDir / "aliases.ini").string()))
    {
        WriteFile(FDir / "aliases.ini",
                  "[FIELDS]\nDRIVER=STANDARD\nPATH=" + (SamplesDir() / "paradox" / "fields").string() + "\n");
    }
    std::filesystem::path operator/(const std::string& name) const { return FDir / name; }

private:
    TempDir FDir;
    TEnvironmentSetting FAliases;
};

std::unique_ptr<TTabscribeForm> NewWindow(const TFieldsAlias& alias, const QString& policyCaption)
{
    auto window = std::make_unique<TTabscribeForm>(BinDir().string() + "/");
    window->show();
    window->cbAlias->setCurrentIndex(window->cbAlias->findText("FIELDS"));
    window->chkData->setChecked(true);
    window->edtScript->SetText(Q(alias / "out.sql"));
    window->cbOnError->setCurrentIndex(window->cbOnError->findText(policyCaption));
    return window;
}

} // namespace

class RunSummaryTest : public QObject {
    Q_OBJECT

private slots:
    // Long lines wrap instead of scrolling sideways, the dialog fits its text
    // within the screen, counts group their digits, and anything passed over
    // or left out shows the warning icon.
    void SummaryWrapsFitsAndWarns()
    {
        TRunReport report;
        report.Outcome = TRunOutcome::Completed;
        report.ScriptFile = "/home/someone/exports/" + std::string(60, 'x') + "/script.sql";
        report.ScriptBytes = 123456789;
        report.Tables.emplace_back();
        report.Tables.back().Name = "orders";
        report.Tables.back().Records = 1234567;
        TRunSummaryDialog dialog(nullptr);
        dialog.ShowReport(report);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY2(dialog.Text().contains("1,234,567 records") && dialog.Text().contains("123,456,789 bytes"),
                 qPrintable(dialog.Text()));
        QVERIFY(!dialog.Warning());
        QCOMPARE(dialog.memSummary->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!dialog.memSummary->horizontalScrollBar()->isVisible());
        const QRect screen = dialog.screen()->availableGeometry();
        QVERIFY(dialog.width() <= screen.width() && dialog.height() <= screen.height());
        // The whole text is in view: nothing to scroll down to.
        QCOMPARE(dialog.memSummary->verticalScrollBar()->maximum(), 0);

        report.Tables.back().ColumnsLeftOut.push_back({"photo", "a memo or blob column"});
        dialog.ShowReport(report);
        QVERIFY(dialog.Warning());
        QVERIFY(!dialog.lblIcon->pixmap().isNull());
    }

    void PolicyIsAVisibleChoice()
    {
        TFieldsAlias alias;
        const auto window = NewWindow(alias, "Stop the export");
        QVERIFY(window->cbOnError->isVisible());
        QCOMPARE(window->lblOnError->text(), QString("When data cannot be read:"));
        QCOMPARE(window->cbOnError->count(), 3);
        QCOMPARE(window->ChoicesFromControls().OnError, TErrorPolicy::Stop);
        window->cbOnError->setCurrentIndex(window->cbOnError->findText("Leave the record out and go on"));
        QCOMPARE(window->ChoicesFromControls().OnError, TErrorPolicy::SkipRecord);
    }

    // Going on past the bad values: no error box, the summary names the
    // values passed over with their stored bytes, and Copy copies it all.
    void SummaryAfterARunThatPassedOverValues()
    {
        TFieldsAlias alias;
        const auto window = NewWindow(alias, "Write NULL and go on");
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        QTest::qWait(30);

        QCOMPARE(boxes.Boxes.size(), size_t(0));
        TRunSummaryDialog* summary = window->SummaryDialog1;
        QVERIFY(summary->isVisible());
        QVERIFY(!summary->isModal());
        QVERIFY(summary->memSummary->isReadOnly());
        const QString text = summary->Text();
        QVERIFY2(text.startsWith("Export completed"), qPrintable(text));
        QVERIFY2(text.contains(Q(alias / "out.sql")), qPrintable(text));
        QVERIFY2(text.contains("Passed over (on error: null)"), qPrintable(text));
        QVERIFY2(text.contains("value in bcd, record "), qPrintable(text));
        QVERIFY2(text.contains("[stored bytes "), qPrintable(text));
        QVERIFY(window->isEnabled());

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(summary->btnCopy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QTest::mouseClick(summary->btnClose, Qt::LeftButton);
        QVERIFY(!summary->isVisible());
    }

    // Under stop the run fails: the error box comes first, then the summary
    // says the run failed and why.
    void FailedRunShowsItsErrorBoxThenTheSummary()
    {
        TFieldsAlias alias;
        const auto window = NewWindow(alias, "Stop the export");
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        QTest::qWait(30);

        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QVERIFY2(boxes.Boxes[0].Text.contains("bcd"), qPrintable(boxes.Boxes[0].Text));
        QVERIFY(window->SummaryDialog1->isVisible());
        const QString text = window->SummaryDialog1->Text();
        QVERIFY2(text.startsWith("Export failed"), qPrintable(text));
        QVERIFY2(text.contains("Error: " + boxes.Boxes[0].Text), qPrintable(text));
        QVERIFY(!window->ProgressDialog1->Active());
    }
};

QTEST_MAIN(RunSummaryTest)
#include "RunSummaryTest.moc"
