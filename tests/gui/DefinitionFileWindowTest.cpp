// Load and Save in the window: the file dialogs, every key reaching its own
// control and back, a full round trip into a fresh window, and the load edge
// cases (missing file, names matched without regard to case, unknown names,
// flags that are no integers, counts that do not fit the keys).

#include "app/TabscribeForm.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"
#include "profile/IniFile.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// Pairs each flag key of the definition file with the object name of its check box. The tests look
// the names up with findChild and use the result without a null check, so an entry must match an
// existing objectName exactly.
const char* const kFlagControls[][2] = {
    {"TABLECREATE", "chkTables"},
    {"INCLUDEDATA", "chkData"},
    {"DROPTABLE", "chkDrop"},
    {"BLOBDATA", "chkBlob"},
    {"INDEXCREATE", "chkIndexes"},
    {"PRIMARYINDEX", "chkPrimaryIndex"},
    {"NOTNULL", "chkNotNull"},
    {"NOTNULLUNIQUE", "chkNotNullIndex"},
    {"TABLEUPPERCASE", "chkTableUpperCase"},
    {"FIELDUPPERCASE", "chkFieldUppercase"},
};
// The first name of a pair is a prefix, not a whole key: a list is stored as NAMECOUNT and the
// numbered lines NAME0, NAME1 and so on. HEADER with two lines thus takes HEADERCOUNT=2, HEADER0
// and HEADER1.
const char* const kListControls[][2] = {
    {"HEADER", "memHeader"},     {"FOOTER", "memFooter"},     {"TABLESUB", "memTableSub"},
    {"FIELDSUB", "memFieldSub"}, {"INDEXSUB", "memIndexSub"}, {"IGNORE", "memIgnore"},
};

// A program folder with the targets Alpha, Beta, Pg and PG and the aliases
// DEMO and other, and a place for definition files.
class TSetup {
public:
    // The environment setting is given the path of aliases.ini before the body writes that file.
    // Both are in place before a test can ask for a window.
    TSetup() : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString((FDir / "aliases.ini").string()))
    {
        // The files become Alpha1.SDF, Beta1.SDF, Pg1.SDF and PG1.SDF. The last two differ only in
        // letter case, so both targets exist only on a file system that tells case apart.
        for (const char* description : {"Alpha", "Beta", "Pg", "PG"})
            WriteFile(FDir / (std::string(description) + "1.SDF"),
                      std::string("[SQLDEF]\nDESCRIPTION=") + description + "\n");
        WriteFile(FDir / "aliases.ini", "[other]\nDRIVER=SQLITE\nPATH=o.db\n[DEMO]\nDRIVER=SQLITE\nPATH=d.db\n");
    }
    // Each call builds a new window over the same targets and aliases, so two windows of one setup
    // differ only by what a test did to them. That lets a fresh window serve as the record of the
    // initial state.
    std::unique_ptr<TTabscribeForm> NewWindow() const
    {
        return std::make_unique<TTabscribeForm>(FDir.Path().string() + "/");
    }
    // Definition files get a folder of their own, apart from the targets and aliases, so a test
    // can require that nothing was written by checking that it is empty. An empty name gives the
    // folder itself.
    std::filesystem::path File(const std::string& name) const { return FFiles / name; }

private:
    // Must stay declared before FAliases: members are initialised in declaration order, and the
    // initialiser of FAliases builds its path from this folder.
    TempDir FDir;
    TempDir FFiles;
    TEnvironmentSetting FAliases;
};

// Chooses an entry by its exact text. A failed check returns from this helper only: the test is
// marked as failed and the box keeps its selection, but the calling test goes on.
void Select(QComboBox& box, const QString& text)
{
    // MatchFixedString alone ignores letter case, which would make Pg and PG the same entry; the
    // second flag keeps them apart.
    const int item = box.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QVERIFY2(item >= 0, qPrintable(text));
    box.setCurrentIndex(item);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows for X. Every
// test builds its own TSetup, so none depends on files or selections left by another. Some go
// through the buttons and file dialogs, others call LoadDefinitions and SaveDefinitions directly,
// which also admits files the Load dialog would refuse.
class DefinitionFileWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Every control of a changed window arrives in a fresh one, through the
    // Save and Load buttons and their dialogs.
    void SaveThenLoadIntoAFreshWindow()
    {
        TSetup setup;
        const auto first = setup.NewWindow();
        Select(*first->cbAlias, "other");
        Select(*first->cbTarget, "Beta");
        // Toggling every box makes each differ from its state in a new window, so a flag lost on
        // the way out or back shows up as a difference. Searching by type also takes in check
        // boxes that are missing from kFlagControls.
        for (QCheckBox* box : first->findChildren<QCheckBox*>())
            box->toggle();
        // This text has an empty line inside and a line break at its end, while the other memos
        // end without one; the comparison after loading depends on that difference.
        first->memHeader->setPlainText("-- header\n\n-- after an empty line\n");
        first->memFooter->setPlainText("COMMIT;");
        first->memTableSub->setPlainText("CUSTOMER=CLIENT\nORDERS=PURCHASES");
        first->memFieldSub->setPlainText("NAME=FULL_NAME");
        first->memIndexSub->setPlainText("BYNAME=IX_NAME");
        first->memIgnore->setPlainText("CUSTOMER.PHOTO\nNOTES");

        QString saveSuffix;
        QStringList saveFilters;
        bool confirmsOverwrite = false;
        // Starts as the opposite of the expected mode, so the later check fails if the callback
        // never ran.
        QFileDialog::AcceptMode saveMode = QFileDialog::AcceptOpen;
        first->SaveDialog1->setDirectory(Q(setup.File("")));
        {
            // The dialog is modal and holds up the click until it closes, so the answer has to be
            // set up first. The callback only copies the dialog's settings; they are checked
            // afterwards, because a failing QCOMPARE inside the lambda would leave the lambda and
            // not the test.
            TModalAnswer<QFileDialog> saveAnswer([&](QFileDialog& dialog) {
                saveSuffix = dialog.defaultSuffix();
                saveFilters = dialog.nameFilters();
                confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
                saveMode = dialog.acceptMode();
                // Typed without a suffix on purpose: the file is later expected as export.TSD,
                // which shows that the dialog's default suffix is added.
                TypeIntoFileDialog(dialog, Q(setup.File("export")));
            });
            QTest::mouseClick(first->btnSave, Qt::LeftButton);
            QCOMPARE(saveAnswer.Count(), 1);
        }
        QCOMPARE(saveMode, QFileDialog::AcceptSave);
        QCOMPARE(saveSuffix, QString("TSD"));
        QCOMPARE(saveFilters, (QStringList{"Tabscribe Definitions (*.TSD)", "All files (*)"}));
        QVERIFY(confirmsOverwrite);
        QVERIFY(std::filesystem::exists(setup.File("export.TSD")));

        const auto second = setup.NewWindow();
        second->OpenDialog1->setDirectory(Q(setup.File("")));
        QFileDialog::AcceptMode loadMode = QFileDialog::AcceptSave;
        QString loadSuffix;
        {
            TModalAnswer<QFileDialog> loadAnswer([&](QFileDialog& dialog) {
                loadMode = dialog.acceptMode();
                loadSuffix = dialog.defaultSuffix();
                TypeIntoFileDialog(dialog, Q(setup.File("export.TSD")));
            });
            QTest::mouseClick(second->btnLoad, Qt::LeftButton);
            QCOMPARE(loadAnswer.Count(), 1);
        }
        QCOMPARE(loadMode, QFileDialog::AcceptOpen);
        QCOMPARE(loadSuffix, QString("TSD"));

        QCOMPARE(second->cbAlias->currentText(), QString("other"));
        QCOMPARE(second->cbTarget->currentText(), QString("Beta"));
        // The two windows are matched by object name, not by the order in which findChildren
        // returns the boxes.
        for (QCheckBox* box : first->findChildren<QCheckBox*>())
            QCOMPARE(second->findChild<QCheckBox*>(box->objectName())->isChecked(), box->isChecked());
        // A loaded memo ends with a line break whether or not the saved one did: COMMIT; comes
        // back as COMMIT; plus a line break, while the header, which already had one, comes back
        // unchanged.
        for (QPlainTextEdit* memo : first->findChildren<QPlainTextEdit*>())
            QCOMPARE(second->findChild<QPlainTextEdit*>(memo->objectName())->toPlainText(),
                     memo->toPlainText() + (memo->toPlainText().endsWith('\n') ? "" : "\n"));
        // Compares the path behind the chosen target as well as its displayed text. Both windows
        // read the same program folder, so the paths can be equal.
        QCOMPARE(second->ChoicesFromControls().TargetPath, first->ChoicesFromControls().TargetPath);
    }

    void CancelledDialogsDoNothing()
    {
        TSetup setup;
        const auto window = setup.NewWindow();
        window->memHeader->setPlainText("kept");
        window->SaveDialog1->setDirectory(Q(setup.File("")));
        window->OpenDialog1->setDirectory(Q(setup.File("")));
        // One answer serves both dialogs, and the count of 2 proves that each button really opened
        // one; without it the test would also pass if the buttons did nothing.
        TModalAnswer<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        QTest::mouseClick(window->btnLoad, Qt::LeftButton);
        QCOMPARE(cancel.Count(), 2);
        QCOMPARE(window->memHeader->toPlainText(), QString("kept"));
        QVERIFY(std::filesystem::is_empty(setup.File("")));
    }

    // The Load dialog refuses a name that does not exist (it says so and
    // stays open), so no list is emptied by a mistyped name.
    void LoadDialogInsistsOnAnExistingFile()
    {
        TSetup setup;
        const auto window = setup.NewWindow();
        window->memHeader->setPlainText("kept");
        window->OpenDialog1->setDirectory(Q(setup.File("")));
        // The refusal is a message box that opens while the file dialog is still up, so the
        // catcher must exist before the click that starts it all.
        TMessageBoxCatcher warnings;
        bool stayedOpen = false;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        TModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
            mode = dialog.fileMode();
            TypeIntoFileDialog(dialog, Q(setup.File("missing.TSD")));
            // Read between typing the name and rejecting, since reject hides the dialog in either
            // case.
            stayedOpen = dialog.isVisible();
            // Without this the dialog would stay open and the click on Load would not return.
            dialog.reject();
        });
        QTest::mouseClick(window->btnLoad, Qt::LeftButton);

        QCOMPARE(answer.Count(), 1);
        QCOMPARE(mode, QFileDialog::ExistingFile);
        QVERIFY(stayedOpen);
        QCOMPARE(warnings.Boxes.size(), size_t(1));
        QVERIFY2(warnings.Boxes[0].Text.contains("missing.TSD"), qPrintable(warnings.Boxes[0].Text));
        QCOMPARE(window->memHeader->toPlainText(), QString("kept"));
    }

    // Each flag key reaches its own check box, in both directions.
    void EachFlagHasItsCheckBox_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("control");
        for (const auto& row : kFlagControls)
            QTest::newRow(row[0]) << row[0] << row[1];
    }
    void EachFlagHasItsCheckBox()
    {
        QFETCH(QString, key);
        QFETCH(QString, control);
        TSetup setup;
        const auto window = setup.NewWindow();
        auto* box = window->findChild<QCheckBox*>(control);
        const bool initial = box->isChecked();

        // Writes the opposite of the box's initial state, so the load has a visible effect
        // whatever the default is: a box that starts checked gets KEY=0, an unchecked one KEY=1.
        WriteFile(setup.File("one.TSD"), "[TABSCRIBE]\n" + key.toStdString() + "=" + (initial ? "0" : "1") + "\n");
        window->LoadDefinitions(setup.File("one.TSD").string());
        // The untouched window supplies the expected state of all the other boxes. A key that
        // reached the wrong box, or two boxes at once, would fail here.
        const auto fresh = setup.NewWindow();
        for (QCheckBox* other : window->findChildren<QCheckBox*>()) {
            const bool created = fresh->findChild<QCheckBox*>(other->objectName())->isChecked();
            QCOMPARE(other->isChecked(), other == box ? !initial : created);
        }

        window->SaveDefinitions(setup.File("saved.TSD").string());
        const TIniFile saved(setup.File("saved.TSD").string());
        // Goes through the whole table, not just the key under test. The default "?" is neither
        // "1" nor "0", so a key that was not written fails too.
        for (const auto& [otherKey, otherControl] : kFlagControls)
            QCOMPARE(saved.ReadString("TABSCRIBE", otherKey, "?"),
                     std::string(window->findChild<QCheckBox*>(otherControl)->isChecked() ? "1" : "0"));
    }

    // Each list key reaches its own memo, in both directions.
    void EachListHasItsMemo_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("control");
        for (const auto& row : kListControls)
            QTest::newRow(row[0]) << row[0] << row[1];
    }
    void EachListHasItsMemo()
    {
        QFETCH(QString, list);
        QFETCH(QString, control);
        TSetup setup;
        const auto window = setup.NewWindow();
        const std::string name = list.toStdString();
        // Only this list is in the file. The other memos are expected to be empty after the load,
        // just as for a list with a count of 0.
        WriteFile(setup.File("one.TSD"),
                  "[TABSCRIBE]\n" + name + "COUNT=2\n" + name + "0=first\n" + name + "1=second\n");
        window->LoadDefinitions(setup.File("one.TSD").string());
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
            QCOMPARE(memo->toPlainText(), memo->objectName() == control ? QString("first\nsecond\n") : QString());

        window->findChild<QPlainTextEdit*>(control)->setPlainText("only");
        window->SaveDefinitions(setup.File("saved.TSD").string());
        const TIniFile saved(setup.File("saved.TSD").string());
        for (const auto& [otherList, otherControl] : kListControls) {
            // Compares text, not pointers, because name is a std::string.
            const bool mine = otherList == name;
            QCOMPARE(saved.ReadString("TABSCRIBE", std::string(otherList) + "COUNT", "?"),
                     std::string(mine ? "1" : "0"));
            // For the other lists "?" must come back: an empty list is saved as a count of 0 with
            // no numbered line at all.
            QCOMPARE(saved.ReadString("TABSCRIBE", std::string(otherList) + "0", "?"),
                     std::string(mine ? "only" : "?"));
        }
    }

    // Before each load the window shows alias "other", target "Beta", its
    // first check boxes as created and "old" in every memo.
    void LoadEdgeCases_data()
    {
        // The columns after the content are the expected state. An empty alias or target means
        // that nothing is chosen, and LoadEdgeCases then also expects one warning.
        QTest::addColumn<QString>("content"); // "<missing>": no file at all
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("data");
        QTest::addColumn<QStringList>("header");

        const QString s = "[TABSCRIBE]\n";
        QTest::newRow("missing file") << "<missing>"
                                      << "other"
                                      << "Beta" << true << false << QStringList{};
        // The keys stand in another section and must have no effect, yet the memos are still
        // emptied, as with a missing file.
        QTest::newRow("file without the section") << "[OTHER]\nALIAS=DEMO\nTABLECREATE=0\n"
                                                  << "other"
                                                  << "Beta" << true << false << QStringList{};
        QTest::newRow("alias in other letter case") << s + "ALIAS=demo\n"
                                                    << "DEMO"
                                                    << "Beta" << true << false << QStringList{};
        QTest::newRow("unknown alias is left unchosen") << s + "ALIAS=nosuch\n"
                                                        << ""
                                                        << "Beta" << true << false << QStringList{};
        // An empty name differs from an unknown one: it leaves the current selection alone and
        // causes no warning.
        QTest::newRow("empty alias keeps the selection") << s + "ALIAS=\n"
                                                         << "other"
                                                         << "Beta" << true << false << QStringList{};
        QTest::newRow("target in other letter case") << s + "TARGET=ALPHA\n"
                                                     << "other"
                                                     << "Alpha" << true << false << QStringList{};
        QTest::newRow("unknown target is left unchosen") << s + "TARGET=Gamma\n"
                                                         << "other"
                                                         << "" << true << false << QStringList{};
        QTest::newRow("targets equal but for case: the first") << s + "TARGET=pG\n"
                                                               << "other"
                                                               << "<first of Pg, PG>" << true << false << QStringList{};
        // Any integer other than 0 sets a flag, so 2 here and -1 in the next row both check the
        // box.
        QTest::newRow("flags 0 and 2") << s + "TABLECREATE=0\nINCLUDEDATA=2\n"
                                       << "other"
                                       << "Beta" << false << true << QStringList{};
        QTest::newRow("flag -1") << s + "INCLUDEDATA=-1\n"
                                 << "other"
                                 << "Beta" << true << true << QStringList{};
        // A value that is no integer leaves the box as it was. Two boxes with opposite initial
        // states are needed to show this: tables stays checked and data unchecked, so x is read
        // neither as 0 nor as 1.
        QTest::newRow("flags no integer") << s + "TABLECREATE=x\nINCLUDEDATA=x\n"
                                          << "other"
                                          << "Beta" << true << false << QStringList{};
        QTest::newRow("flags empty") << s + "TABLECREATE=\nINCLUDEDATA=\n"
                                     << "other"
                                     << "Beta" << true << false << QStringList{};
        // The count decides the length of the list. With a count of 3 and only HEADER0 present,
        // the two missing lines are loaded as empty ones.
        QTest::newRow("count above the keys present") << s + "HEADERCOUNT=3\nHEADER0=first\n"
                                                      << "other"
                                                      << "Beta" << true << false << QStringList{"first", "", ""};
        QTest::newRow("negative count") << s + "HEADERCOUNT=-2\nHEADER0=first\n"
                                        << "other"
                                        << "Beta" << true << false << QStringList{};
        QTest::newRow("count no integer") << s + "HEADERCOUNT=two\nHEADER0=first\n"
                                          << "other"
                                          << "Beta" << true << false << QStringList{};
        // The reverse case: HEADER2 lies beyond the count of 2 and is ignored, while the empty
        // HEADER1 is kept as the last line.
        QTest::newRow("left-over keys beyond the count")
            << s + "HEADERCOUNT=2\nHEADER0=a\nHEADER1=\nHEADER2=left over\n"
            << "other"
            << "Beta" << true << false << QStringList{"a", ""};
    }
    void LoadEdgeCases()
    {
        QFETCH(QString, content);
        QFETCH(QString, alias);
        QFETCH(QString, target);
        QFETCH(bool, tables);
        QFETCH(bool, data);
        QFETCH(QStringList, header);

        TSetup setup;
        const auto window = setup.NewWindow();
        Select(*window->cbAlias, "other");
        Select(*window->cbTarget, "Beta");
        // Filling every memo first makes it visible that a load empties the lists the file does
        // not mention.
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
            memo->setPlainText("old");
        if (content != "<missing>")
            WriteFile(setup.File("edge.TSD"), content.toStdString());

        // Replaces the placeholder by whichever of the two names stands first in the box. findText
        // matches exactly by default, so the two searches find different entries.
        if (target == "<first of Pg, PG>") // the folder search decides their order
            target = window->cbTarget->findText("Pg") < window->cbTarget->findText("PG") ? "Pg" : "PG";

        TMessageBoxCatcher boxes; // the warning of an unknown name
        window->LoadDefinitions(setup.File("edge.TSD").string());
        QCOMPARE(boxes.Boxes.size(), size_t(alias.isEmpty() || target.isEmpty() ? 1 : 0));
        QCOMPARE(window->cbAlias->currentText(), alias);
        QCOMPARE(window->cbTarget->currentText(), target);
        QCOMPARE(window->chkTables->isChecked(), tables);
        QCOMPARE(window->chkData->isChecked(), data);
        TLines expected;
        for (const QString& line : header)
            expected.push_back(line.toStdString());
        // Read as lines through ChoicesFromControls, where the line break at the end of the memo
        // does not count as a further empty line.
        QCOMPARE(window->ChoicesFromControls().Header, expected);
        for (QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
            if (memo != window->memHeader)
                QVERIFY(memo->toPlainText().isEmpty());
    }

    // A file that is no definition (binary bytes, text with NUL and 0xFF
    // bytes) is refused with one error box before anything changes.
    void FileThatIsNoDefinitionChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray random(2048, '\0');
        // A fixed start value makes the bytes the same on each run, so a failure can be repeated.
        // It must not be 0, because shifting and xoring would then give nothing but zeros.
        uint32_t state = 2463534242u;
        for (char& byte : random) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            byte = static_cast<char>(state);
        }
        QTest::newRow("2 KB of random bytes") << random;
        // The lengths are given because a NUL would otherwise end the second piece at once; 29 is
        // the length of the text up to and including HEADER. COUNT is a separate literal because
        // its C is a hex digit and would be read as part of the \xff escape.
        QTest::newRow("text with NUL and 0xFF bytes")
            << QByteArray("[TABSCRIBE]\nALIAS=DEMO\nHEADER", 29) + QByteArray("\0\xff", 2) + "COUNT=1\nHEADER0=x\n";
    }
    void FileThatIsNoDefinitionChangesNothing()
    {
        QFETCH(QByteArray, content);
        TSetup setup;
        const auto window = setup.NewWindow();
        Select(*window->cbAlias, "other");
        window->memHeader->setPlainText("kept");
        WriteFile(setup.File("bad.TSD"), content.toStdString());
        window->OpenDialog1->setDirectory(Q(setup.File("")));
        TMessageBoxCatcher boxes;
        {
            TModalAnswer<QFileDialog> answer(
                [&](QFileDialog& dialog) { TypeIntoFileDialog(dialog, Q(setup.File("bad.TSD"))); });
            QTest::mouseClick(window->btnLoad, Qt::LeftButton);
            // Handles events for a moment while the answer and the catcher are still in place, so
            // a box that appears only after the click has returned is counted too.
            QTest::qWait(30);
        }
        // Comes before any use of Boxes[0]: a failing QCOMPARE leaves the test, so the element is
        // read only when it exists.
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
        QVERIFY2(boxes.Boxes[0].Text.endsWith("not an export definition file."), qPrintable(boxes.Boxes[0].Text));
        QCOMPARE(window->memHeader->toPlainText(), QString("kept"));
        QCOMPARE(window->cbAlias->currentText(), QString("other"));
    }

    // Names the window does not know are told in one warning and left
    // unchosen; Ok then runs nothing and says what is missing.
    void UnknownNamesAreToldAndLeftUnchosen()
    {
        TSetup setup;
        const auto window = setup.NewWindow();
        window->show();
        Select(*window->cbAlias, "DEMO");
        window->edtScript->SetText(Q(setup.File("out.sql")));
        WriteFile(setup.File("odd.TSD"),
                  "[TABSCRIBE]\nALIAS=nosuch\nTARGET=Gamma\nONERROR=explode\nHEADERCOUNT=1\nHEADER0=-- h\n");
        TMessageBoxCatcher boxes;
        window->LoadDefinitions(setup.File("odd.TSD").string());
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Warning);
        // All three unknown names must stand in the one box, each with its kind and the value from
        // the file.
        for (const char* named : {"alias 'nosuch'", "target 'Gamma'", "ONERROR=explode"})
            QVERIFY2(boxes.Boxes[0].Text.contains(named), qPrintable(boxes.Boxes[0].Text));
        QCOMPARE(window->cbAlias->currentIndex(), -1);
        QCOMPARE(window->cbTarget->currentIndex(), -1);
        QCOMPARE(window->cbOnError->currentIndex(), -1);
        // The rest of the file is still loaded, although three of its names were not recognised.
        QCOMPARE(window->ChoicesFromControls().Header, TLines{"-- h"});

        // Each missing choice in turn: one error box, the focus on its control, no run.
        for (QComboBox* control : {window->cbAlias, static_cast<QComboBox*>(window->cbTarget), window->cbOnError}) {
            // The catcher collects boxes across clicks, so it is emptied for the count of 1 to
            // apply to this round alone.
            boxes.Boxes.clear();
            QTest::mouseClick(window->btnOk, Qt::LeftButton);
            QTest::qWait(30);
            QCOMPARE(boxes.Boxes.size(), size_t(1));
            QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
            QVERIFY2(boxes.Boxes[0].Text.startsWith("No "), qPrintable(boxes.Boxes[0].Text));
            QCOMPARE(window->focusWidget(), static_cast<QWidget*>(control));
            QVERIFY(!std::filesystem::exists(setup.File("out.sql")));
            QVERIFY(!window->SummaryDialog1);
            // Supplies the choice just reported as missing, so the next click gets past it to the
            // next one: first the alias, then the target, then the choice in cbOnError. That one
            // is last and needs no filling in.
            if (control == window->cbAlias)
                Select(*window->cbAlias, "DEMO");
            else if (control == window->cbTarget)
                Select(*window->cbTarget, "Beta");
        }
    }

    // Nothing selected saves empty names; loading them keeps the selection.
    void EmptySelectionSavesEmptyNames()
    {
        TSetup setup;
        const auto window = setup.NewWindow();
        window->cbAlias->setCurrentIndex(-1);
        window->cbTarget->setCurrentIndex(-1);
        window->SaveDefinitions(setup.File("none.TSD").string());
        const TIniFile saved(setup.File("none.TSD").string());
        // The default "?" tells a key written with an empty value from a key that is absent; only
        // the first passes.
        QCOMPARE(saved.ReadString("TABSCRIBE", "ALIAS", "?"), std::string());
        QCOMPARE(saved.ReadString("TABSCRIBE", "TARGET", "?"), std::string());

        const auto other = setup.NewWindow();
        // The second window starts with real selections, so a load that cleared them would be
        // noticed.
        Select(*other->cbAlias, "other");
        Select(*other->cbTarget, "Beta");
        other->LoadDefinitions(setup.File("none.TSD").string());
        QCOMPARE(other->cbAlias->currentText(), QString("other"));
        QCOMPARE(other->cbTarget->currentText(), QString("Beta"));
    }

    // A refused write is shown in the error box and the window stays usable.
    void RefusedSaveIsShown()
    {
        TSetup setup;
        const auto window = setup.NewWindow();
        // The folder is never created, so the file cannot be opened for writing and the save has
        // to fail.
        const std::filesystem::path target = setup.File("missing-folder") / "x.TSD";
        window->SaveDialog1->setDirectory(Q(setup.File("")));
        QString chosen;
        TMessageBoxCatcher boxes;
        {
            TModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
                TypeIntoFileDialog(dialog, Q(target));
                // Takes the path as the dialog reports it, because the expected error message is
                // built from that form of the name.
                chosen = dialog.selectedFiles().value(0);
            });
            QTest::mouseClick(window->btnSave, Qt::LeftButton);
            QTest::qWait(30);
        }
        // Checked on its own first, since the message comparison below uses the same string and
        // would not show that the dialog had chosen some other file.
        QVERIFY2(chosen.endsWith("/missing-folder/x.TSD"), qPrintable(chosen));
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, "Unable to write to " + chosen + ": No such file or directory.");
        QCOMPARE(boxes.Boxes[0].Title, QString("BDE Tabscribe 1.0"));
        QCOMPARE(boxes.Boxes[0].Icon, QMessageBox::Critical);
        QVERIFY(window->isEnabled());
    }
};

// Supplies a main function that creates the application object and runs the slots. The .moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DefinitionFileWindowTest)
#include "DefinitionFileWindowTest.moc"
