// The main window as a user meets it: every control with its caption and
// first state, the frames and the arrangement, the tab order, the keys that
// must do nothing, the lists filled at creation, the memo lines and the
// script file's browse dialog.

#include "app/MemoLines.h"
#include "app/TabscribeForm.h"
#include "components/Comboval.h"
#include "components/FilenameEdit.h"
#include "export/ExportOptions.h"
#include "export/TargetDialect.h"
#include "tests/gui/GuiTestSupport.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QScrollArea>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <memory>
#include <set>

using namespace tabscribe;
using namespace tabscribe::test;

namespace {

// A program folder with dialect files and an alias file named by
// TABSCRIBE_ALIASES, for one window.
class TProgramFolder {
public:
    // Only the variable is set here. Until SetAliases is called the alias file does not exist, and
    // several tests open the window in that state.
    TProgramFolder() : FAliases("TABSCRIBE_ALIASES", QByteArray::fromStdString((FDir / "aliases.ini").string())) {}
    // Call this before NewWindow, because the window fills its target list when it is created. An
    // empty description is allowed and makes a file that the list leaves out.
    void AddDialect(const std::string& file, const std::string& description)
    {
        WriteFile(FDir / file, "[SQLDEF]\nDESCRIPTION=" + description + "\nSCRIPT_TERM=;\n");
    }
    void SetAliases(const std::vector<std::string>& names)
    {
        // The whole file is rebuilt from the names, so a later call replaces the earlier aliases,
        // and an empty list writes an empty file. The databases named here are not created, as
        // these tests only list and choose aliases.
        std::string text;
        for (const std::string& name : names)
            text += "[" + name + "]\nDRIVER=SQLITE\nPATH=" + name + ".db\n";
        WriteFile(FDir / "aliases.ini", text);
    }
    // The trailing slash belongs to the value: the window's AppDir and the browse dialog's first
    // folder are compared with this exact string.
    std::string AppDir() const { return FDir.Path().string() + "/"; }
    std::unique_ptr<TTabscribeForm> NewWindow() const { return std::make_unique<TTabscribeForm>(AppDir()); }

private:
    // FDir must be declared first, since the value of FAliases is made from its path.
    TempDir FDir;
    TEnvironmentSetting FAliases;
};

// The named control that holds the widget (the widget itself, or the
// composite control it belongs to).
QString ControlName(QWidget* widget, const std::set<QString>& names)
{
    // Focus often sits on an inner widget of a composite control. If a line edit inside edtScript
    // has it, that widget's name is not in the set, so the loop climbs to the parent and returns
    // edtScript.
    for (; widget; widget = widget->parentWidget())
        if (names.count(widget->objectName()))
            return widget->objectName();
    return "(none)";
}

// The order in which Tab visits the controls, beginning with the one focused at the start. It
// differs from the arrangement on screen: chkData comes early, although chkTables stands to its
// left. A new control that takes the focus needs its place here.
const QStringList kTabOrder{
    "edtScript", "cbAlias",     "chkData",         "memHeader",         "memFooter",         "btnOk",
    "btnCancel", "cbTarget",    "chkDrop",         "chkIndexes",        "chkPrimaryIndex",   "chkTables",
    "chkBlob",   "chkNotNull",  "chkNotNullIndex", "memTableSub",       "memFieldSub",       "btnLoad",
    "btnSave",   "memIndexSub", "memIgnore",       "chkTableUpperCase", "chkFieldUppercase", "cbOnError",
    "chkRequiredFields", "chkAutoIncrement", "chkDefaults", "chkRangeChecks", "chkForeignKeys", "chkCopy",
    "spnRowsPerInsert", "spnCommitRows", "chkViews", "btnListTables", "lstTables", "chkComments",
};

} // namespace

// Qt Test finds the tests through the private slots; a slot ending in _data fills the table of
// rows for the test of the same name. Most tests build their own TProgramFolder and window, so no
// choices carry over from one to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void Captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");

        // The captions are compared letter by letter, including the ampersands that mark the
        // shortcut keys, so a text changed in the window must be changed here too.
        const char* const captions[][2] = {
            {"Label5", "Script file:"},
            {"Label1", "Source alias:"},
            {"Label6", "Target database:"},
            {"Label2", "Options:"},
            {"chkTables", "Include table creation"},
            {"chkData", "Include data"},
            {"chkDrop", "Drop tables before creating"},
            {"chkBlob", "Include blob data"},
            {"chkIndexes", "Create indexes"},
            {"chkPrimaryIndex", "Create primary indexes"},
            {"chkNotNull", "Create NOT NULL fields based on indexes"},
            {"chkNotNullIndex", "NOT NULL only for primary or unique index"},
            {"chkTableUpperCase", "Convert table names to uppercase"},
            {"chkFieldUppercase", "Convert field names to uppercase"},
            {"Label3", "Header text:"},
            {"Label4", "Footer text:"},
            {"Label10", "Ignore data of fields:"},
            {"Label7", "Table names subtituition:"},
            {"Label8", "Field names substituitions:"},
            {"Label9", "Index names substituitions:"},
            {"btnLoad", "&Load"},
            {"btnSave", "&Save"},
            {"btnOk", "&Ok"},
            {"btnCancel", "&Cancel"},
        };
        for (const auto& row : captions)
            QTest::newRow(row[0]) << row[0] << row[1];
    }
    void Captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        QWidget* control = window->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        // Labels and buttons share no text() in a common base class, so each kind is tried in
        // turn; check boxes and push buttons both go through QAbstractButton.
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
        else
            QFAIL("neither label nor button");
    }

    void InitialStates()
    {
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        QCOMPARE(window->windowTitle(), QString("BDE Tabscribe 1.0"));
        // Only the boxes that start checked are listed. The other 8 of the 18 must start
        // unchecked, and a name missing from this set counts as unchecked.
        const std::set<QString> checked{"chkTables",         "chkIndexes",       "chkPrimaryIndex",
                                        "chkRequiredFields", "chkAutoIncrement", "chkDefaults",
                                        "chkRangeChecks",    "chkCopy",          "chkForeignKeys",
                                        "chkComments"};
        const QList<QCheckBox*> boxes = window->findChildren<QCheckBox*>();
        // The count makes an added or lost box fail here, even one whose state would suit the loop
        // below.
        QCOMPARE(boxes.size(), 18);
        for (QCheckBox* box : boxes)
            QVERIFY2(box->isChecked() == (checked.count(box->objectName()) == 1), qPrintable(box->objectName()));
        const QList<QPlainTextEdit*> memos = window->findChildren<QPlainTextEdit*>();
        QCOMPARE(memos.size(), 6);
        for (QPlainTextEdit* memo : memos) {
            QVERIFY(memo->toPlainText().isEmpty());
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            // Without this a memo would take Tab as text and the focus could not move on through
            // the window.
            QVERIFY(memo->tabChangesFocus());
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        QVERIFY(window->edtScript->Text().isEmpty());
        // A default or auto-default button would be pressed by Enter, which is meant to start
        // nothing in this window.
        for (QPushButton* button : {window->btnLoad, window->btnSave, window->btnOk, window->btnCancel}) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
        // Direct children are enough, because a disabled parent would disable what it holds.
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY(control->isEnabled());
    }

    // The window opens at the size its controls ask for, within the screen,
    // shrinks well below it and grows; the six memos take the room, and the
    // button row stays inside the window at every size.
    void WindowGrowsAndShrinksWithinTheScreen()
    {
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        window->show();
        // Sizes are reliable only once the window system has shown the window.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QSize available = window->screen()->availableGeometry().size();
        const QSize minimum = window->minimumSizeHint();
        QVERIFY2(window->width() <= available.width() && window->height() <= available.height(),
                 qPrintable(QString("%1x%2 in %3x%4, minimum %5x%6")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(available.width())
                                .arg(available.height())
                                .arg(minimum.width())
                                .arg(minimum.height())));
        // A window of fixed size would have equal limits, so this proves that it can be resized at
        // all.
        QVERIFY(window->minimumSize().width() < window->maximumSize().width());
        // Room on a 1600x1000 screen at 200% (800x500) with a title bar and a panel.
        QVERIFY2(minimum.width() <= 760 && minimum.height() <= 400,
                 qPrintable(QString("%1x%2").arg(minimum.width()).arg(minimum.height())));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));

        const int memoHeight = window->memHeader->height();
        const QSize start = window->size();
        // The larger size comes last on purpose: the check after the loop compares the memo's
        // height in the grown window with the one it started with.
        for (const QSize& size : {minimum, start + QSize(400, 300)}) {
            window->resize(size);
            QTest::qWait(20);
            // An exact match shows that the layout accepts the size it gave as its minimum and
            // does not force the window larger.
            QCOMPARE(window->size(), size);
            // geometry() is relative to the parent, so this works because the four buttons are
            // direct children of the window.
            for (QPushButton* button : {window->btnLoad, window->btnSave, window->btnOk, window->btnCancel})
                QVERIFY(window->rect().contains(button->geometry()));
        }
        QVERIFY(window->memHeader->height() > memoHeight);
        // One memo is from the upper row and one from the lower, so equal heights mean that the
        // rows share the extra room evenly.
        QCOMPARE(window->memHeader->height(), window->memIndexSub->height());
    }

    // The choices of the last run or close come back in the next window;
    // an alias or target that is gone is left unchosen without a word.
    void RemembersTheLastChoices()
    {
        TProgramFolder folder;
        folder.AddDialect("a.SDF", "Alpha");
        folder.AddDialect("b.SDF", "Beta");
        folder.SetAliases({"one", "two"});
        TempDir config;
        // The folder tabscribe is not created here, so storing the choices has to make it.
        const QString settings = Q(config / "tabscribe" / "window.ini");
        {
            const auto window = folder.NewWindow();
            // No settings file exists yet, so this call must leave the first alias chosen.
            window->RememberChoicesIn(settings);
            QCOMPARE(window->cbAlias->currentText(), QString("one")); // a first start
            window->edtScript->SetText("/tmp/out.sql");
            window->cbAlias->setCurrentIndex(window->cbAlias->findText("two"));
            window->cbTarget->setCurrentIndex(window->cbTarget->findText("Beta"));
            // The box is flipped instead of set, so the stored value differs from the default
            // whatever the default is.
            window->chkDrop->setChecked(!window->chkDrop->isChecked());
            window->cbOnError->setCurrentIndex(window->cbOnError->findData("skip-record"));
            window->show();
            // No export runs in this block, so closing the window must be enough to store the
            // choices.
            window->close();
        }
        const auto again = folder.NewWindow();
        // This is read before the settings are applied and so holds the defaults. The first window
        // stored the opposite of the default for Drop, which is why the check below expects
        // !before.Drop.
        const TExportChoices before = again->ChoicesFromControls();
        again->RememberChoicesIn(settings);
        QCOMPARE(again->edtScript->Text(), QString("/tmp/out.sql"));
        QCOMPARE(again->cbAlias->currentText(), QString("two"));
        QCOMPARE(again->cbTarget->currentText(), QString("Beta"));
        QCOMPARE(again->chkDrop->isChecked(), !before.Drop);
        QCOMPARE(again->cbOnError->currentData().toString(), QString("skip-record"));

        // The stored alias two and the target Beta now exist no longer, while the settings file
        // still names them.
        folder.SetAliases({"one"});
        std::filesystem::remove(std::filesystem::path(folder.AppDir()) / "b.SDF");
        TMessageBoxCatcher boxes;
        const auto gone = folder.NewWindow();
        gone->RememberChoicesIn(settings);
        QTest::qWait(30);
        // A new window selects the first entry by itself, so -1 proves that the missing alias
        // cleared the choice. Falling back to one would let the user export the wrong source
        // unnoticed.
        QCOMPARE(gone->cbAlias->currentIndex(), -1);
        QCOMPARE(gone->cbTarget->currentIndex(), -1);
        QVERIFY(boxes.Boxes.empty());
    }

    // Ok with no script file name: the error alone, no report of a run that
    // never began, and the focus back in the script field.
    void OkWithoutScriptNameShowsOnlyTheError()
    {
        TProgramFolder folder;
        // An alias and a target are supplied, so that the script name is the one thing missing.
        folder.AddDialect("a.SDF", "Alpha");
        folder.SetAliases({"one"});
        const auto window = folder.NewWindow();
        window->show();
        // The focus starts elsewhere, so finding it in the script field afterwards proves that the
        // failure moved it there.
        window->cbAlias->setFocus();
        TMessageBoxCatcher boxes;
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        QTest::qWait(30);
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, QString("No script file given: choose the file to write the script to."));
        QVERIFY(!window->SummaryDialog1);
        // The script field is a composite, so the focus may be on the control itself or on a
        // widget inside it.
        QVERIFY(window->edtScript->isAncestorOf(window->focusWidget()) || window->focusWidget() == window->edtScript);
    }

    // Four sunken frames group the controls; the check boxes stand in two
    // columns, the memos three to a row, the buttons in one row at the
    // bottom right; with a larger font every caption still fits.
    void FramesAndArrangement_data()
    {
        QTest::addColumn<int>("pointSize");
        // A size of 0 means that the font is left as it is.
        QTest::newRow("default font") << 0;
        QTest::newRow("large font") << 16;
    }
    void FramesAndArrangement()
    {
        QFETCH(int, pointSize);
        const QFont previous = QApplication::font();
        if (pointSize > 0) {
            QFont large = previous;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        // The font belongs to the whole application. It is put back before the first check,
        // because a failing check returns from the function at once and would leave the large font
        // to the later tests.
        QApplication::setFont(previous);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const std::map<QString, QStringList> groups{
            {"Bevel4", {"Label5", "edtScript"}},
            {"Bevel1", {"Label1", "cbAlias", "Label6", "cbTarget"}},
            {"Bevel2",
             {"Label2", "chkTables", "chkData", "chkDrop", "chkBlob", "chkIndexes", "chkPrimaryIndex", "chkNotNull",
              "chkNotNullIndex", "chkTableUpperCase", "chkFieldUppercase", "lblOnError", "cbOnError"}},
            {"Bevel3",
             {"Label3", "Label4", "Label10", "memHeader", "memFooter", "memIgnore", "Label7", "Label8", "Label9",
              "memTableSub", "memFieldSub", "memIndexSub"}},
        };
        for (const auto& [frameName, members] : groups) {
            auto* frame = window->findChild<QFrame*>(frameName);
            QVERIFY(frame);
            QCOMPARE(frame->frameShadow(), QFrame::Sunken);
            // isAncestorOf accepts a member at any depth, so containers for layout may stand
            // between a frame and its controls.
            for (const QString& member : members)
                QVERIFY2(frame->isAncestorOf(window->findChild<QWidget*>(member)), qPrintable(member));
        }
        for (QPushButton* button : {window->btnLoad, window->btnSave, window->btnOk, window->btnCancel})
            QCOMPARE(button->parentWidget(), window.get());

        // The controls have different parents, so their own positions cannot be compared; this
        // maps each top left corner into the window's coordinates.
        const auto at
            = [&](const char* name) { return window->findChild<QWidget*>(name)->mapTo(window.get(), QPoint(0, 0)); };
        const char* const pairs[][2] = {{"chkTables", "chkData"},
                                        {"chkDrop", "chkBlob"},
                                        {"chkIndexes", "chkPrimaryIndex"},
                                        {"chkNotNull", "chkNotNullIndex"},
                                        {"chkTableUpperCase", "chkFieldUppercase"},
                                        {"cbAlias", "cbTarget"}};
        for (const auto& pair : pairs) {
            // Members of a pair must share exactly the same top, which holds only while their row
            // aligns them alike.
            QCOMPARE(at(pair[0]).y(), at(pair[1]).y());
            QVERIFY(at(pair[0]).x() < at(pair[1]).x());
            QCOMPARE(at(pair[1]).x(), at("cbTarget").x()); // the right column lines up
        }
        const char* const rows[][3]
            = {{"memHeader", "memFooter", "memIgnore"}, {"memTableSub", "memFieldSub", "memIndexSub"}};
        for (const auto& row : rows) {
            QCOMPARE(at(row[0]).y(), at(row[1]).y());
            QCOMPARE(at(row[1]).y(), at(row[2]).y());
            QVERIFY(at(row[0]).x() < at(row[1]).x() && at(row[1]).x() < at(row[2]).x());
        }
        QVERIFY(at("memHeader").y() < at("memTableSub").y());
        QVERIFY(at("Bevel4").y() < at("Bevel1").y() && at("Bevel1").y() < at("Bevel2").y()
                && at("Bevel2").y() < at("Bevel3").y());
        // The frames scroll in the area above the buttons (with large fonts
        // the last frame may start below what is shown).
        QVERIFY(at("Scroller").y() + window->findChild<QWidget*>("Scroller")->height() <= at("btnOk").y());
        QVERIFY(at("btnLoad").x() < at("btnSave").x() && at("btnSave").x() < at("btnOk").x()
                && at("btnOk").x() < at("btnCancel").x());
        // The frames scroll above the buttons when the window is smaller than
        // they need (large fonts): then they leave room for the scroll bar.
        const auto* scroller = window->findChild<QScrollArea*>("Scroller");
        // The bar takes its width from the frames, but not from the button row, which lies outside
        // the scroll area. If Bevel3 ends at 600 and a bar 15 wide is shown, btnCancel must end at
        // 615; without a bar it must end at 600.
        const int scrollBar = scroller && scroller->verticalScrollBar()->isVisible()
            ? scroller->verticalScrollBar()->width()
            : 0;
        QCOMPARE(at("btnCancel").x() + window->btnCancel->width(),
                 at("Bevel3").x() + window->Bevel3->width() + scrollBar);

        for (QWidget* control : window->findChildren<QWidget*>()) {
            // findChildren also returns the controls of dialogs owned by the window, and hidden
            // ones, whose widths mean nothing here. The dialogs' controls are told apart by having
            // another top-level window.
            if (control->window() != window.get() || !control->isVisible())
                continue; // the file dialogs' own controls
            // The size hint is the room that the caption needs, so a smaller width would cut the
            // text.
            if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
                QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(control->objectName()));
        }
    }

    void TabOrder()
    {
        TProgramFolder folder;
        folder.AddDialect("a.SDF", "A");
        folder.SetAliases({"DEMO"});
        const auto window = folder.NewWindow();
        window->show();
        window->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and there would be nothing
        // to send the keys to.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        const std::set<QString> names(kTabOrder.begin(), kTabOrder.end());
        // The list begins with the control focused before any key is pressed, so the first state
        // is checked along with the order.
        QStringList visited{ControlName(QApplication::focusWidget(), names)};
        // The 36 names take 36 key presses, which gives 37 visited entries: the last press must
        // wrap round to edtScript. A composite that stopped the focus twice would appear twice and
        // break the comparison.
        for (qsizetype i = 0; i < kTabOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << ControlName(QApplication::focusWidget(), names);
        }
        QCOMPARE(visited, kTabOrder + QStringList{"edtScript"});
    }

    // Enter and Esc start no command, wherever the focus is: nothing is
    // exported (no failure shown for the empty script name) and the window
    // stays open.
    void EnterAndEscDoNothing()
    {
        TProgramFolder folder;
        // The script name stays empty, so an Ok pressed by accident would show an error box, and
        // the catcher would count it.
        folder.AddDialect("a.SDF", "A");
        const auto window = folder.NewWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TMessageBoxCatcher boxes;
        for (QWidget* focus :
             std::initializer_list<QWidget*>{window->edtScript, window->btnOk, window->btnCancel, window->chkTables}) {
            focus->setFocus();
            // The key goes to whatever really holds the focus, which for edtScript can be a widget
            // inside it.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(QApplication::focusWidget(), key);
        }
        QTest::qWait(50);
        // Esc closes a plain QDialog, and Enter presses its default button; this window must do
        // neither.
        QVERIFY(window->isVisible());
        QCOMPARE(boxes.Boxes.size(), size_t(0));
        // chkTables was among the focused controls, so this also shows that none of the keys
        // toggled it.
        QVERIFY(window->chkTables->isChecked());
    }

    // Every row of the option table has its control, showing the row's
    // caption and default, and the window's choices follow that control and
    // no other: each box ticked on its own, each memo filled on its own.
    void EveryOptionOfTheTableHasItsControl()
    {
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        // The option table is the reference: its rows name the control, the caption, the default
        // and the member of TExportChoices, so a new row without a control fails here.
        for (const TFlagOption& flag : kFlagOptions) {
            auto* box = window->findChild<QCheckBox*>(flag.Control);
            QVERIFY2(box, flag.Control);
            QCOMPARE(box->text(), QString(flag.Caption));
            QCOMPARE(box->isChecked(), flag.Default);
            box->setChecked(!flag.Default);
            TExportChoices expected;
            // A fresh TExportChoices has to hold the same defaults as the window, with just this
            // one flag turned. Comparing all flags catches a box wired to the wrong member or to
            // two.
            expected.*flag.Member = !flag.Default;
            const TExportChoices actual = window->ChoicesFromControls();
            for (const TFlagOption& other : kFlagOptions)
                QVERIFY2(actual.*other.Member == expected.*other.Member, other.Key);
            // The default must come back before the next round, or that round would see two
            // changed flags where it expects one.
            box->setChecked(flag.Default);
        }
        for (const TListOption& list : kListOptions) {
            auto* memo = window->findChild<QPlainTextEdit*>(list.Control);
            auto* label = window->findChild<QLabel*>(list.Label);
            QVERIFY2(memo && label, list.Control);
            QCOMPARE(label->text(), QString(list.Caption));
            // The empty middle line must survive as a line of its own, giving A=B, an empty line
            // and C, while the other lists stay empty.
            memo->setPlainText("A=B\n\nC");
            const TExportChoices actual = window->ChoicesFromControls();
            for (const TListOption& other : kListOptions)
                QVERIFY2(actual.*other.Member == (other.Member == list.Member ? TLines{"A=B", "", "C"} : TLines{}),
                         other.Key);
            memo->clear();
        }
        // The numbers: the lowest value reads as the target's, and each box
        // reaches its own member.
        for (const TNumberOption& number : kNumberOptions) {
            auto* box = window->findChild<QSpinBox*>(number.Control);
            auto* label = window->findChild<QLabel*>(number.Label);
            QVERIFY2(box && label, number.Control);
            QCOMPARE(label->text(), QString(number.Caption));
            QCOMPARE(box->value(), number.Default);
            // A QSpinBox shows its special text only at its lowest value, so this also proves that
            // the default is the minimum.
            QCOMPARE(box->text(), QString(number.Special));
            QCOMPARE(box->maximum(), number.Maximum);
            // A spin box limits what it is given, so 250 must lie within the range of each number
            // option; a maximum below it would make this test fail.
            box->setValue(250);
            const TExportChoices actual = window->ChoicesFromControls();
            for (const TNumberOption& other : kNumberOptions)
                QVERIFY2(actual.*other.Member == (other.Member == number.Member ? 250 : other.Default), other.Key);
            box->setValue(number.Default);
        }
    }

    void CancelClosesTheWindow()
    {
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        // Closing hides the window, and the object itself lives on in the unique_ptr, so it can
        // still be asked.
        QVERIFY(!window->isVisible());
    }

    // Targets keep the order of the folder search and carry their file paths;
    // aliases are sorted; the first of each is selected.
    void ListsFilledAtCreation()
    {
        TProgramFolder folder;
        // The extensions are in mixed case, and the last file has no description. Three of the
        // four must be listed, so the search has to ignore case and the entry without a
        // description is left out.
        folder.AddDialect("one.SDF", "One");
        folder.AddDialect("two.sdf", "Two");
        folder.AddDialect("three.SDF", "Three");
        folder.AddDialect("nodescription.SDF", "");
        // The order expected below ignores case. Sorting by character codes would give Alpha,
        // GAMMA, beta, zeta instead.
        folder.SetAliases({"zeta", "Alpha", "beta", "GAMMA"});
        const auto window = folder.NewWindow();

        QStringList items, values;
        // The order of a folder search is not fixed, so the expected list is taken from
        // LoadTargets and not written out here.
        for (const TTargetEntry& entry : LoadTargets(folder.AppDir())) {
            items << QString::fromStdString(entry.Description);
            values << QString::fromStdString(entry.Path);
        }
        QCOMPARE(items.size(), 3);
        QStringList shown;
        for (int i = 0; i < window->cbTarget->count(); ++i)
            shown << window->cbTarget->itemText(i);
        QCOMPARE(shown, items);
        // The paths run parallel to the shown texts, so equal lists mean that each description
        // leads to its own file.
        QCOMPARE(window->cbTarget->Values(), values);
        QCOMPARE(window->cbTarget->currentIndex(), 0);

        QStringList aliases;
        for (int i = 0; i < window->cbAlias->count(); ++i)
            aliases << window->cbAlias->itemText(i);
        QCOMPARE(aliases, (QStringList{"Alpha", "beta", "GAMMA", "zeta"}));
        QCOMPARE(window->cbAlias->currentText(), QString("Alpha"));
        QCOMPARE(window->AppDir(), folder.AppDir());
        QCOMPARE(window->edtScript->InitialDir(), QString::fromStdString(folder.AppDir()));
    }

    void EmptyListsSelectNothing()
    {
        TProgramFolder folder;
        folder.AddDialect("nodescription.SDF", "");
        folder.SetAliases({});
        // The catcher is made before the window, so that a box shown while the lists are being
        // filled would be counted too.
        TMessageBoxCatcher boxes;
        const auto window = folder.NewWindow();
        QCOMPARE(window->cbAlias->count(), 0);
        QCOMPARE(window->cbAlias->currentIndex(), -1);
        QCOMPARE(window->cbTarget->count(), 0);
        QCOMPARE(window->cbTarget->currentIndex(), -1);
        // With nothing selected the choices must still be readable and give empty strings, without
        // going to an entry at index -1.
        const TExportChoices choices = window->ChoicesFromControls();
        QCOMPARE(choices.Alias, std::string());
        QCOMPARE(choices.TargetDescription, std::string());
        QCOMPARE(choices.TargetPath, std::string());
        QCOMPARE(boxes.Boxes.size(), size_t(0));
    }

    // A memo's lines are its logical lines: a line break ends a line, an
    // empty last line does not count.
    void MemoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one line") << "CREATE" << QStringList{"CREATE"};
        QTest::newRow("trailing line break") << "a\n" << QStringList{"a"};
        QTest::newRow("one empty line") << "\n" << QStringList{""};
        // Splitting at the four line breaks gives a, empty, b, empty, empty. Only the last piece
        // is dropped, so one empty line remains at the end.
        QTest::newRow("empty lines inside and at the end") << "a\n\nb\n\n" << QStringList{"a", "", "b", ""};
        QTest::newRow("blanks are kept") << "  x = y  \n " << QStringList{"  x = y  ", " "};
        // This line has 3 + 40 * 5 + 2 = 205 characters, so it wraps on screen and must still
        // count as one.
        QTest::newRow("a line too long for the memo") << "/* " + QString("word ").repeated(40) + "*/"
                                                      << QStringList{"/* " + QString("word ").repeated(40) + "*/"};
    }
    void MemoLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        // The window is shown so that the memo has a real width and wraps its text as it does for
        // a user.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->memHeader->setPlainText(text);

        TLines expected;
        for (const QString& line : lines)
            expected.push_back(line.toStdString());
        QCOMPARE(window->ChoicesFromControls().Header, expected);

        // Writing the lines back gives the same lines.
        SetMemoLines(*window->memFooter, expected);
        // The round trip depends on the end of the text: a list that ends in an empty line needs a
        // closing line break, or reading it back would lose that line.
        QCOMPARE(window->ChoicesFromControls().Footer, expected);
    }

    void LongLineWrapsOnScreenButStaysOneLine()
    {
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QString line = "-- " + QString("long header comment ").repeated(10);
        window->memHeader->setPlainText(line);
        // Pending layout work is done first, so that the line count below is that of the finished
        // layout.
        QCoreApplication::processEvents();
        const QTextBlock block = window->memHeader->document()->firstBlock();
        // This guards the next check: if the text did not wrap, an unbroken line would prove
        // nothing.
        QVERIFY(block.layout()->lineCount() > 1);
        QCOMPARE(window->ChoicesFromControls().Header, TLines{line.toStdString()});
    }

    // The browse button's save dialog: its title, extension, filters and
    // overwrite question; where it starts; what a confirmed choice changes.
    void ScriptBrowseDialog()
    {
        TProgramFolder folder;
        const auto window = folder.NewWindow();
        // A second folder is used, so that the start folder and the chosen folder cannot be
        // confused.
        TempDir target;
        QString title, suffix, startDir;
        QStringList filters;
        bool confirmsOverwrite = false;
        // The starting value is the wrong one, so the mode must really have been read from a save
        // dialog.
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        TModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            suffix = dialog.defaultSuffix();
            filters = dialog.nameFilters();
            startDir = dialog.directory().absolutePath();
            confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
            mode = dialog.acceptMode();
            // The name is typed without an extension. The field must end up with out.sql, which
            // proves that the default suffix is added.
            TypeIntoFileDialog(dialog, Q(target / "out"));
        });
        // The click returns once the dialog has been answered, so the captured values can be
        // checked straight away.
        window->edtScript->Button()->click();
        QCOMPARE(answer.Count(), 1);
        QCOMPARE(title, QString("Browse"));
        QCOMPARE(suffix, QString("sql"));
        QCOMPARE(filters, (QStringList{"Scripts SQL (*.sql)", "All files (*)"}));
        QVERIFY(confirmsOverwrite);
        QCOMPARE(mode, QFileDialog::AcceptSave);
        QCOMPARE(startDir + "/", QString::fromStdString(folder.AppDir()));
        QCOMPARE(window->edtScript->Text(), Q(target / "out.sql"));
        // A confirmed choice also moves the starting folder, so the next browse begins where the
        // last script was put.
        QCOMPARE(window->edtScript->InitialDir(), Q(target.Path()));
    }

    void ScriptBrowseStartFolder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromText");

        QTest::newRow("empty box") << "" << false;
        // The temporary folder does not exist yet when the rows are made, so @ stands for it and
        // the test puts in the real path.
        QTest::newRow("name in an existing folder") << "@/script.sql" << true;
        QTest::newRow("name in a missing folder") << "@/missing/script.sql" << false;
        QTest::newRow("bare name") << "script.sql" << false;
    }
    void ScriptBrowseStartFolder()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromText);
        TempDir scripts;
        // The control is tested by itself, without a window, because the starting folder depends
        // only on its text and its initial folder.
        TFilenameEdit edit;
        edit.SetInitialDir("/initial");
        edit.SetText(text.replace("@", Q(scripts.Path())));
        // The folder in the text wins only if it exists. A missing folder, a bare name and an
        // empty box all fall back to the initial one, which is compared as plain text and need not
        // exist.
        QCOMPARE(edit.DialogStartDir(), fromText ? Q(scripts.Path()) : QString("/initial"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
