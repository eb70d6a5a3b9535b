// The window's list of the alias's tables: filled when the alias is chosen
// (views too with "Export the rows of views as tables"), checked as the
// loaded patterns choose, and Ok exports the checked tables alone.

#include "app/TabscribeForm.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// The name gamma* holds the wildcard character itself, and gammas is what an unescaped pattern
// gamma* would match as well, so a literal name and a pattern give different results here. The
// view alpha_names yields one row, 'one'.
const char* const kSourceTables = R"sql(
CREATE TABLE alpha (id INTEGER PRIMARY KEY, name VARCHAR(20));
INSERT INTO alpha VALUES (1, 'one');
CREATE TABLE beta (id INTEGER PRIMARY KEY);
INSERT INTO beta VALUES (2);
CREATE TABLE "gamma*" (id INTEGER);
CREATE TABLE gammas (id INTEGER);
CREATE VIEW alpha_names AS SELECT name FROM alpha;
)sql";

// A SQLite alias SRC and a folder alias LEGACY whose folder is not there.
class TSource {
public:
    // The setting takes the path before the file exists. The body then writes the database and the
    // ini file, so a window has to be made after this object is complete.
    TSource() : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString((FDir / "aliases.ini").string()))
    {
        MakeSqliteDatabase(FDir / "source.db", kSourceTables);
        // The SRC path is relative, while LEGACY gets an absolute path to a folder that is never
        // created, so that opening it fails with the folder's name in the message.
        WriteFile(FDir / "aliases.ini",
                  "[SRC]\nDRIVER=SQLITE\nPATH=source.db\n[LEGACY]\nDRIVER=STANDARD\nPATH="
                      + (FDir / "no-such-folder").string() + "\n");
    }
    std::filesystem::path operator/(const std::string& name) const { return FDir / name; }

private:
    // Must stay declared before FAliases: members are built in order of declaration, and the
    // initializer of FAliases already uses this folder.
    TempDir FDir;
    TEnvironmentSetting FAliases;
};

std::unique_ptr<TTabscribeForm> NewWindow(const std::string& alias)
{
    auto window = std::make_unique<TTabscribeForm>(BinDir().string() + "/");
    window->show();
    // The alias is found by its caption, so the TSource has to exist before this call. findText
    // gives -1 for a name that is not listed, which clears the selection instead of failing here.
    window->cbAlias->setCurrentIndex(window->cbAlias->findText(QString::fromStdString(alias)));
    window->cbTarget->setCurrentIndex(window->cbTarget->findText("PostgreSQL"));
    return window;
}

// The list's entries, each "name" or "-name" when unchecked.
QStringList Entries(const QListWidget& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << (list.item(i)->checkState() == Qt::Checked ? "" : "-") + list.item(i)->text();
    return entries;
}

QListWidgetItem* Item(const QListWidget& list, const QString& text)
{
    // MatchExactly compares the whole text, so "gamma*" finds that entry alone and not gammas. The
    // result is null when nothing matches, and callers that use it directly must pass a listed
    // name.
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

} // namespace

class TableListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void ListsTablesThenViewsAndOkExportsTheCheckedOnes()
    {
        TSource source;
        const auto window = NewWindow("SRC");
        QCOMPARE(Entries(*window->lstTables), (QStringList{"alpha", "beta", "gamma*", "gammas"}));
        window->chkViews->setChecked(true);
        // Views go behind the tables instead of being sorted in among them: alpha_names stands
        // after gammas.
        QCOMPARE(Entries(*window->lstTables), (QStringList{"alpha", "beta", "gamma*", "gammas", "alpha_names"}));
        // Every table checked is every table, whatever patterns were loaded.
        QVERIFY(window->ChoicesFromControls().TablePatterns.empty());

        // With two of the five entries unchecked the list no longer stands for everything, so the
        // choices must name the three that remain.
        Item(*window->lstTables, "beta")->setCheckState(Qt::Unchecked);
        Item(*window->lstTables, "gammas")->setCheckState(Qt::Unchecked);
        // A name is a pattern of itself alone, whatever characters it holds.
        QCOMPARE(window->ChoicesFromControls().TablePatterns, (TLines{"alpha", "gamma\\*", "alpha_names"}));
        window->chkData->setChecked(true);
        window->edtScript->SetText(Q(source / "out.sql"));
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        QCOMPARE(boxes.Boxes.size(), size_t(0));
        const std::string script = ReadFile(source / "out.sql");
        for (const char* written :
             {"TABLE: alpha [alpha]", "TABLE: gamma* [", "TABLE: alpha_names [alpha_names]",
              "VIEW: exported as a table of its rows", "COPY alpha_names (name) FROM stdin;\r\none\r\n"})
            QVERIFY2(script.find(written) != std::string::npos, written);
        // The space after each name ends it, so a longer name with the same beginning would not
        // count as a hit.
        for (const char* leftOut : {"TABLE: beta ", "TABLE: gammas "})
            QVERIFY2(script.find(leftOut) == std::string::npos, leftOut);
    }

    void LoadedPatternsCheckTheListAndAreSavedUntilChanged()
    {
        TSource source;
        const auto window = NewWindow("SRC");
        // GAMMA* matches gamma* and gammas without regard to letter case. The exclusion reaches
        // the file as gamma\*, which means the literal name and takes gamma* out again, so gammas
        // alone stays checked.
        WriteFile(source / "some.TSD",
                  "[TABSCRIBE]\nALIAS=SRC\nTABLESCOUNT=1\nTABLES0=GAMMA*\n"
                  "EXCLUDETABLESCOUNT=1\nEXCLUDETABLES0=gamma\\*\n");
        window->LoadDefinitions((source / "some.TSD").string());
        QCOMPARE(Entries(*window->lstTables), (QStringList{"-alpha", "-beta", "-gamma*", "gammas"}));
        // Nothing was changed by hand since loading, so the patterns are saved as they were read
        // and not replaced by the name gammas.
        window->SaveDefinitions((source / "saved.TSD").string());
        const std::string saved = ReadFile(source / "saved.TSD");
        QVERIFY2(saved.find("TABLES0=GAMMA*") != std::string::npos, saved.c_str());
        QVERIFY2(saved.find("EXCLUDETABLES0=gamma\\*") != std::string::npos, saved.c_str());

        // The first change by hand replaces the patterns with the checked names. The exclusions go
        // too, because the list already shows their effect.
        Item(*window->lstTables, "alpha")->setCheckState(Qt::Checked);
        const TExportChoices changed = window->ChoicesFromControls();
        QCOMPARE(changed.TablePatterns, (TLines{"alpha", "gammas"}));
        QVERIFY(changed.ExcludeTables.empty());

        // A pattern that matches nothing is told beside the list.
        WriteFile(source / "none.TSD", "[TABSCRIBE]\nALIAS=SRC\nTABLESCOUNT=1\nTABLES0=delta\n");
        window->LoadDefinitions((source / "none.TSD").string());
        QCOMPARE(Entries(*window->lstTables), (QStringList{"-alpha", "-beta", "-gamma*", "-gammas"}));
        QVERIFY2(window->lblTables->text().contains("'delta' matches no table"), qPrintable(window->lblTables->text()));
    }

    void NoTableCheckedIsRefusedBeforeTheRun()
    {
        TSource source;
        const auto window = NewWindow("SRC");
        // An empty pattern list means every table, so a list with nothing checked has to be
        // refused and cannot be passed on as "no patterns".
        for (int i = 0; i < window->lstTables->count(); ++i)
            window->lstTables->item(i)->setCheckState(Qt::Unchecked);
        window->edtScript->SetText(Q(source / "out.sql"));
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QVERIFY2(boxes.Boxes[0].Text.contains("No table chosen"), qPrintable(boxes.Boxes[0].Text));
        // The refusal comes before the output is opened, so not even an empty script is left
        // behind.
        QVERIFY(!std::filesystem::exists(source / "out.sql"));
    }

    void AnAliasThatCannotBeOpenedSaysSoBesideTheList()
    {
        TSource source;
        const auto window = NewWindow("LEGACY");
        QCOMPARE(window->lstTables->count(), 0);
        QVERIFY2(window->lblTables->text().contains("no-such-folder"), qPrintable(window->lblTables->text()));
        // Choosing the other alias lists its tables.
        window->cbAlias->setCurrentIndex(window->cbAlias->findText("SRC"));
        // Four and not five: the view is not counted while chkViews is unchecked. The caption
        // checked next shows that the earlier error text is gone.
        QCOMPARE(window->lstTables->count(), 4);
        QCOMPARE(window->lblTables->text(), QString("Tables to export:"));
    }
};

// The moc include has to follow in this same file, because the Q_OBJECT class is declared here and
// not in a header.
QTEST_MAIN(TableListWindowTest)
#include "TableListWindowTest.moc"
