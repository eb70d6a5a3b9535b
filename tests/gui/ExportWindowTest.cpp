// Ok in the window runs the real export: on a SQLite alias it writes the
// same bytes as the command line with the same choices, with the progress
// window modal and the busy cursor on; a failing run shows one error box
// with the run's message and leaves the window usable.

#include "app/RunSummaryDialog.h"
#include "app/TabscribeForm.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"
#include "components/PDlgCmp.h"
#include "export/ExportRun.h"
#include "format/RegionalSettings.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// Drives the export window against a throwaway SQLite database and checks both the files written
// and the windows shown. A TSource comes first in each test, so that the alias file and its
// environment variable are in place before the window is built; the controls are then set and Ok
// is clicked. Message boxes open in nested event loops, so whatever answers them must exist before
// the click. Expected results come from a second path: the command line program for a good run,
// and a direct TExportRun for a failing one.
const char* const kSourceTables = R"sql(
CREATE TABLE customer (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, city VARCHAR(30), balance NUMERIC(10,2), photo BLOB);
CREATE INDEX by_city ON customer (city);
INSERT INTO customer VALUES (1, 'O''Brien', 'Dublin', 12.5, x'0102');
INSERT INTO customer VALUES (2, 'Zoë', NULL, -3.25, NULL);
CREATE TABLE orders (ordno INTEGER NOT NULL, custno INTEGER, note TEXT, PRIMARY KEY (ordno));
INSERT INTO orders VALUES (10, 1, 'first order');
INSERT INTO orders VALUES (11, 2, NULL);
)sql";

// A SQLite database and an alias file naming it (SRC) and a folder alias
// whose folder does not exist (BROKEN).
class TSource {
public:
    // AliasFile() reads FDir here, which works because FDir is declared before FAliases and is
    // therefore already built.
    TSource() : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString(AliasFile().string()))
    {
        MakeSqliteDatabase(FDir / "source.db", kSourceTables);
        // SRC names its database by a relative path, and the database lies beside the alias file.
        // BROKEN gets an absolute path to a folder that nothing creates, so the alias can be
        // chosen but a run on it fails.
        WriteFile(AliasFile(),
                  "[SRC]\nDRIVER=SQLITE\nPATH=source.db\n[BROKEN]\nDRIVER=STANDARD\nPATH="
                      + (FDir / "no-such-folder").string() + "\n");
    }
    std::filesystem::path AliasFile() const { return FDir / "aliases.ini"; }
    std::filesystem::path operator/(const std::string& name) const { return FDir / name; }

private:
    // The order of these two members is needed: construction uses FDir for the value of FAliases,
    // and destruction in reverse restores the environment before the folder object goes.
    TempDir FDir;
    TEnvironmentSetting FAliases;
};

// The window and the command line both get this same string as their dialect folder, so a
// difference between their scripts cannot come from different dialect files.
std::string BinDirWithSlash()
{
    return BinDir().string() + "/";
}

std::unique_ptr<TTabscribeForm> NewWindow()
{
    auto window = std::make_unique<TTabscribeForm>(BinDirWithSlash());
    window->show();
    return window;
}

void SelectAlias(TTabscribeForm& window, const QString& alias)
{
    // findText gives -1 for an unknown name, and setCurrentIndex(-1) clears the choice without an
    // error, so a misspelt alias shows up only in later checks.
    window.cbAlias->setCurrentIndex(window.cbAlias->findText(alias));
}

// What the run itself throws for the window's current choices: the text a
// user must read in the error box.
std::string RunFailureText(TTabscribeForm& window, const TSource& source)
{
    // The session gets the alias file directly instead of through the environment variable.
    TSession session(std::vector<std::filesystem::path>{source.AliasFile()});
    TSilentProgress progress;
    const TRegionalSettings regional = TRegionalSettings::FromLocale();
    try {
        // The choices are read from the controls at this moment, so call this after the controls
        // are set and before Ok is clicked.
        TExportRun(session, progress, regional).Execute(window.ChoicesFromControls());
    } catch (const std::exception& failure) {
        return MessageForUser(failure.what());
    }
    // A run that unexpectedly succeeds yields this text, which then fails the comparison with the
    // box's message.
    return "(no failure)";
}

} // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the tests and skips them all if it fails, so a missing program
    // or dialect file is reported once instead of as many odd failures.
    void initTestCase()
    {
        QVERIFY2(std::filesystem::exists(BinDir() / "tabscribe-cli"), "tabscribe-cli is built beside the tests");
        QVERIFY2(std::filesystem::exists(BinDir() / "PostgreSQL.SDF"), "the dialect files lie beside the programs");
    }

    void OkWritesTheCommandLinesScript()
    {
        TSource source;
        const auto window = NewWindow();
        SelectAlias(*window, "SRC");
        window->cbTarget->setCurrentIndex(window->cbTarget->findText("PostgreSQL"));
        QVERIFY(window->cbTarget->currentIndex() >= 0);
        window->chkData->setChecked(true);
        window->chkDrop->setChecked(true);
        window->chkBlob->setChecked(true);
        window->chkNotNull->setChecked(true);
        window->chkFieldUppercase->setChecked(true);
        // The second header line is 3 + 12 * 17 = 207 characters long, so a line break added by
        // on-screen wrapping would have a chance to show in the script.
        window->memHeader->setPlainText("-- exported by the window test\n-- "
                                        + QString(" long header line").repeated(12));
        window->memFooter->setPlainText("-- end");
        window->memTableSub->setPlainText("orders=purchase");
        window->memFieldSub->setPlainText("custno=customer_id");
        window->memIgnore->setPlainText("customer.city");
        window->edtScript->SetText(Q(source / "window.sql"));

        // These start with values that fail the checks below, so a progress callback that is never
        // called cannot pass.
        bool disabledDuringRun = false;
        Qt::CursorShape cursorDuringRun = Qt::ArrowCursor;
        int progressEvents = 0;
        // The state during the run can be seen only from inside it, so this callback records it
        // and the checks wait until the click has returned. Each event overwrites
        // disabledDuringRun, so the last event decides.
        window->ProgressDialog1->SetOnProgress([&](TProgressDialog& dialog, int, int) {
            ++progressEvents;
            disabledDuringRun = !window->isEnabled() && dialog.Form() && dialog.Form()->isEnabled();
            if (const QCursor* cursor = QApplication::overrideCursor())
                cursorDuringRun = cursor->shape();
        });
        // What a failed run of the same script left: out of date once this one succeeds.
        WriteFile(source / "window.sql.partial", "-- cut short\n");
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);

        QCOMPARE(boxes.Boxes.size(), size_t(0));
        QVERIFY(!std::filesystem::exists(source / "window.sql.partial"));
        QVERIFY(progressEvents > 0);
        QVERIFY(disabledDuringRun);
        QCOMPARE(cursorDuringRun, Qt::WaitCursor);
        QVERIFY(window->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(!window->ProgressDialog1->Active());

        // These searches keep the later comparison meaningful: two empty scripts would be equal
        // too.
        const std::string fromWindow = ReadFile(source / "window.sql");
        QVERIFY(fromWindow.find("CREATE TABLE") != std::string::npos);
        QVERIFY(fromWindow.find("purchase") != std::string::npos);
        // PostgreSQL's data in COPY's text form, where a quote is no delimiter.
        QVERIFY(fromWindow.find(" FROM stdin;") != std::string::npos);
        // An SQL literal would hold O''Brien, which does not contain O'Brien, so this match tells
        // the two forms apart.
        QVERIFY(fromWindow.find("O'Brien") != std::string::npos);

        // The definition file carries the window's choices to the command line; --output gives
        // that run its own file, so window.sql stays as the window wrote it.
        window->SaveDefinitions((source / "choices.TSD").string());
        QProcess cli;
        cli.start(Q(BinDir() / "tabscribe-cli"),
                  {"-q", "--aliases", Q(source.AliasFile()), "--dialect-dir", QString::fromStdString(BinDirWithSlash()),
                   "--definition", Q(source / "choices.TSD"), "--output", Q(source / "cli.sql")});
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        const std::string fromCli = ReadFile(source / "cli.sql");
        // The comparison is of bytes, so the encoding of the ë in Zoë and the line ends must agree
        // as well.
        QCOMPARE(QByteArray::fromStdString(fromWindow), QByteArray::fromStdString(fromCli));
    }

    // List lines that would do nothing are shown before the run: No goes
    // back with nothing written, Yes runs and the summary names them again.
    void ListLinesThatDoNothingAreShownBeforeTheRun()
    {
        TSource source;
        const auto window = NewWindow();
        SelectAlias(*window, "SRC");
        window->chkData->setChecked(true);
        // The line 'orders' lacks the '=' of a substitution and customer has no field cty, so two
        // lines do nothing; customer.name is a real field and must not be reported.
        window->memTableSub->setPlainText("orders");
        window->memIgnore->setPlainText("customer.cty\ncustomer.name");
        window->edtScript->SetText(Q(source / "lists.sql"));

        // No has to come first: after a Yes pass the script would exist, and the check that No
        // writes nothing would fail.
        for (const bool go : {false, true}) {
            std::vector<TShownBox> shown;
            // TMessageBoxCatcher presses only OK or rejects, so this question needs its own answer
            // to choose between Yes and No.
            TModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
                shown.push_back({box.text(), box.windowTitle(), box.icon(), box.standardButtons()});
                box.button(go ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            QTest::mouseClick(window->btnOk, Qt::LeftButton);
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown[0].Icon, QMessageBox::Warning);
            QVERIFY2(shown[0].Text.contains("Table substitution line 'orders' has no"), qPrintable(shown[0].Text));
            QVERIFY(shown[0].Text.contains("Ignore entry 'customer.cty' names no field"));
            QVERIFY(!shown[0].Text.contains("customer.name'"));
            QCOMPARE(std::filesystem::exists(source / "lists.sql"), go);
            QVERIFY(window->isEnabled());
        }
        // The summary is still visible after the click has returned, and the count of one box in
        // the Yes pass shows that it is no message box.
        QVERIFY(window->SummaryDialog1 && window->SummaryDialog1->isVisible());
        QVERIFY(window->SummaryDialog1->Text().contains("Warning: Ignore entry 'customer.cty'"));
        QVERIFY(window->SummaryDialog1->Warning());
        QVERIFY(ReadFile(source / "lists.sql").find("O''Brien") == std::string::npos);
    }

    // A failing run ends in one error box with the run's own message (full
    // stop added), and the window is enabled again with the normal cursor.
    void FailingRunShowsOneBox_data()
    {
        // The script column is relative to the source folder, and an empty one means no name at
        // all. The mentioned column is checked apart from the expected text, because that text
        // comes from the same export code and would share its mistakes.
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("mentioned");

        QTest::newRow("alias folder that does not exist") << "BROKEN"
                                                          << "out.sql"
                                                          << "no-such-folder";
        QTest::newRow("script in a folder that does not exist") << "SRC"
                                                                << "no-dir/out.sql"
                                                                << "no-dir";
        QTest::newRow("no script file name") << "SRC"
                                             << ""
                                             << "choose the file to write the script to";
    }
    void FailingRunShowsOneBox()
    {
        QFETCH(QString, alias);
        QFETCH(QString, script);
        QFETCH(QString, mentioned);

        TSource source;
        const auto window = NewWindow();
        SelectAlias(*window, alias);
        // An empty name must stay empty here: joined to the source path it would become the folder
        // itself, and a different failure would be tested.
        window->edtScript->SetText(script.isEmpty() ? QString() : Q(source / script.toStdString()));
        const QString expected = QString::fromStdString(RunFailureText(*window, source));

        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        // The catcher polls every 10 ms, so this wait gives a wrongly shown second box time to be
        // counted.
        QTest::qWait(30);

        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, expected);
        QVERIFY2(boxes.Boxes[0].Text.contains(mentioned), qPrintable(boxes.Boxes[0].Text));
        QVERIFY(boxes.Boxes[0].Text.endsWith('.'));
        QCOMPARE(boxes.Boxes[0].Title, QString("BDE Tabscribe 1.0"));
        QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
        QCOMPARE(boxes.Boxes[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(window->isEnabled());
        QVERIFY(window->btnOk->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(!window->ProgressDialog1->Active());

        // The window takes the next command: a good run after the failure.
        SelectAlias(*window, "SRC");
        window->edtScript->SetText(Q(source / "after.sql"));
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        // Boxes keeps growing over both runs, so a count that is still 1 means the good run added
        // none.
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QVERIFY(std::filesystem::file_size(source / "after.sql") > 0);
    }

    // The definition file the window loaded is an input like the tables:
    // a script of the same name is refused, and the file stays as it was.
    void ALoadedDefinitionIsNoScriptFile()
    {
        TSource source;
        const auto window = NewWindow();
        const std::string definition = "[TABSCRIBE]\nALIAS=SRC\nINCLUDEDATA=1\n";
        WriteFile(source / "choices.TSD", definition);
        window->LoadDefinitions((source / "choices.TSD").string());
        // The name is set after loading, so that nothing the definition brings in can replace it.
        window->edtScript->SetText(Q(source / "choices.TSD"));

        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        QTest::qWait(30);
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QVERIFY2(boxes.Boxes[0].Text.contains("is the definition file"), qPrintable(boxes.Boxes[0].Text));
        QVERIFY2(boxes.Boxes[0].Text.contains("choices.TSD"), qPrintable(boxes.Boxes[0].Text));
        QCOMPARE(ReadFile(source / "choices.TSD"), definition);
        // Neither the file nor a partial one beside it may appear, so the refusal must come before
        // any output is left on disk.
        QVERIFY(!std::filesystem::exists(source / "choices.TSD.partial"));
    }
};

QTEST_MAIN(ExportWindowTest)
#include "ExportWindowTest.moc"
