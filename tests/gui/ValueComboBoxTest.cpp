// TValueComboBox on real widgets: the selection search of SyncItemIndex, the
// Value it reads and the Value it assigns, the owned value list and the caret
// rule of the editable styles.

#include "components/Comboval.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using tabscribe::TValueComboBox;

namespace {

// A drop-down list with the items, their values and the given selection.
void Fill(TValueComboBox& box, const QStringList& items, const QStringList& values, int selected)
{
    // QComboBox selects the first item by itself when an empty box is filled, so the wanted index
    // is set last; -1 then really means that nothing is selected.
    box.addItems(items);
    // Values() hands out the box's own list for writing. It may be shorter than the items, which
    // one of the rows below relies on.
    box.Values() = values;
    box.setCurrentIndex(selected);
}

} // namespace

class ValueComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    void ReadingValueSyncsTheSelection_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("value");

        const QStringList three{"v0", "v1", "v2"};
        // With nothing selected the text searched for is empty. No item equals it here, so the
        // index stays -1 and the value is empty; in the next row the empty item at index 1 is
        // found.
        QTest::newRow("nothing selected, no empty item")
            << QStringList{"A", "B"} << QStringList{"v0", "v1"} << -1 << -1 << "";
        QTest::newRow("nothing selected, an empty item is found")
            << QStringList{"A", ""} << QStringList{"v0", "v1"} << -1 << 1 << "v1";
        // The search for "A" begins at index 1, passes "B" and finds "a" at index 2, ignoring
        // case, so the value is v2 although item 0 was selected.
        QTest::newRow("later equal item wins over the first") << QStringList{"A", "B", "a"} << three << 0 << 2 << "v2";
        QTest::newRow("no second equal item: selection stays") << QStringList{"A", "B", "c"} << three << 0 << 0 << "v0";
        // Item 2 is selected, but the search reaches the equal "X" at index 1 first, so reading
        // the value moves the selection back.
        QTest::newRow("search starts at the second item") << QStringList{"x", "X", "x"} << three << 2 << 1 << "v1";
        QTest::newRow("first item found when no other equals") << QStringList{"a", "B", "C"} << three << 0 << 0 << "v0";
        // Index 2 has no counterpart in a list of one value: the value reads as empty and the
        // selection stays.
        QTest::newRow("selected item beyond the values")
            << QStringList{"A", "B", "C"} << QStringList{"v0"} << 2 << 2 << "";
        QTest::newRow("no items at all") << QStringList{} << QStringList{"v0"} << -1 << -1 << "";
        // Ä and ä must compare equal, which a comparison folding only ASCII letters would miss.
        QTest::newRow("letter case beyond ASCII") << QStringList{"Ärger", "B", "ärger"} << three << 0 << 2 << "v2";
    }
    void ReadingValueSyncsTheSelection()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, values);
        QFETCH(int, selected);
        QFETCH(int, selectedAfter);
        QFETCH(QString, value);

        TValueComboBox box;
        Fill(box, items, values, selected);
        // Reading the value is what moves the selection, so this has to come before the index is
        // checked; until then the index is still the one given to Fill.
        QCOMPARE(box.Value(), value);
        QCOMPARE(box.currentIndex(), selectedAfter);
    }

    void AssigningValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("selected");

        QTest::newRow("exact value") << "/d/two.SDF" << 1;
        QTest::newRow("value differing in letter case") << "/D/TWO.sdf" << 1;
        // The values at indexes 2 and 3 differ only in letter case, and the lower index wins.
        QTest::newRow("first of two equal values") << "/d/dup.sdf" << 2;
        QTest::newRow("unknown value clears the selection") << "/d/none.sdf" << -1;
        QTest::newRow("empty value clears the selection") << "" << -1;
    }
    void AssigningValue()
    {
        QFETCH(QString, value);
        QFETCH(int, selected);

        TValueComboBox box;
        // Item 0 is selected at the start and no row expects 0, so a SetValue that did nothing
        // would fail in every row.
        Fill(box, {"One", "Two", "Dup", "Dup again"}, {"/d/one.sdf", "/d/two.SDF", "/d/dup.sdf", "/D/DUP.SDF"}, 0);
        box.SetValue(value);
        QCOMPARE(box.currentIndex(), selected);
    }

    void AssigningTheSelectedValueLeavesTheSelectionAlone()
    {
        TValueComboBox box;
        Fill(box, {"One", "Two"}, {"a", "b"}, 1);
        // The spy is made after Fill, so the signals from filling the box are not counted.
        QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
        // "B" equals the selected value "b" apart from case, so no signal may be sent; "a" belongs
        // to the other item and sends exactly one.
        box.SetValue("B");
        QCOMPARE(changes.count(), 0);
        box.SetValue("a");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(box.currentIndex(), 0);
    }

    void AssignedValuesAreACopy()
    {
        TValueComboBox box;
        box.addItems({"One", "Two"});
        QStringList given{"first", "second"};
        box.SetValues(given);
        // Both a changed element and an added one must leave the box's list at "first" and
        // "second".
        given[0] = "changed";
        given.append("third");
        QCOMPARE(box.Values(), (QStringList{"first", "second"}));
        box.setCurrentIndex(0);
        QCOMPARE(box.Value(), QString("first"));
    }

    // In the editable style the typed text selects its item and the caret
    // returns where the selection began, with nothing selected.
    void EditableStyleKeepsTheCaret_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("caretAfter");

        QTest::newRow("caret inside, no selection") << "beta" << 2 << 0 << 1 << "Beta" << 2;
        // The selection covers positions 1 to 4, and the caret must come back to its beginning, 1,
        // not to its end.
        QTest::newRow("selection from 1") << "BETA" << 1 << 3 << 1 << "Beta" << 1;
        // No item equals "gamma", so index 0 stays selected while the typed text and the caret at
        // 3 are left as they are.
        QTest::newRow("unknown text changes nothing") << "gamma" << 3 << 0 << 0 << "gamma" << 3;
    }
    void EditableStyleKeepsTheCaret()
    {
        QFETCH(QString, typed);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(int, selectedAfter);
        QFETCH(QString, textAfter);
        QFETCH(int, caretAfter);

        TValueComboBox box;
        box.setEditable(true);
        Fill(box, {"Alpha", "Beta"}, {"a", "b"}, 0);
        // Setting the line edit's text does not move the current index, which stays 0 until
        // SyncItemIndex looks the text up.
        box.lineEdit()->setText(typed);
        // setSelection leaves the cursor at the end of the selection, so the caret expected
        // afterwards differs from the one just before the call.
        if (selectionLength > 0)
            box.lineEdit()->setSelection(selectionStart, selectionLength);
        else
            box.lineEdit()->setCursorPosition(selectionStart);

        box.SyncItemIndex();
        QCOMPARE(box.currentIndex(), selectedAfter);
        QCOMPARE(box.currentText(), textAfter);
        QCOMPARE(box.lineEdit()->cursorPosition(), caretAfter);
        if (selectedAfter == 1)
            QVERIFY(!box.lineEdit()->hasSelectedText());
    }
};

QTEST_MAIN(ValueComboBoxTest)
#include "ValueComboBoxTest.moc"
