/*
 * Pairs the items of a combo box with values held at the same index in FValues. SetValue goes from
 * value to item; Value goes back, first letting SyncItemIndex match the edit text to an item. Both
 * lists must therefore keep the same order.
 */
#include "components/Comboval.h"

#include "platform/Text.h"

#include <QLineEdit>

namespace tabscribe {

namespace {

bool SameQText(const QString& a, const QString& b)
{
    return SameText(a.toStdString(), b.toStdString());
}

// The caret position the edit part's selection starts at; 0 without an edit part.
int SelectionStart(const QComboBox& box)
{
    const QLineEdit* edit = box.lineEdit();
    if (!edit)
        return 0;
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

} // namespace

TValueComboBox::TValueComboBox(QWidget* parent) : QComboBox(parent) {}

void TValueComboBox::SetValues(const QStringList& values)
{
    FValues = values;
}

QString TValueComboBox::Value()
{
    SyncItemIndex();
    const int position = currentIndex();
    // No selection, or an item beyond the end of FValues, gives an empty string.
    if (position >= 0 && position < FValues.size())
        return FValues.at(position);
    return {};
}

void TValueComboBox::SetValue(const QString& value)
{
    // Stays -1 when no value matches, which clears the selection; of equal values the first wins.
    int position = -1;
    for (int i = 0; i < FValues.size(); ++i) {
        if (SameQText(FValues.at(i), value)) {
            position = i;
            break;
        }
    }
    if (position != currentIndex())
        setCurrentIndex(position);
}

void TValueComboBox::SyncItemIndex()
{
    const int selStart = SelectionStart(*this);
    const QString text = currentText();
    const int itemCount = count();
    // Item 0 is tried last: if items 0 and 2 share a text, 2 is chosen. An empty list skips the
    // loop, so the modulo never divides by zero.
    for (int step = 1; step <= itemCount; ++step) {
        const int i = step % itemCount; // 1, 2, ..., last, then 0
        if (!SameQText(itemText(i), text))
            continue;
        setCurrentIndex(i);
        // Selecting an item can rewrite the edit text and move the caret, so its earlier place is
        // restored.
        if (QLineEdit* edit = lineEdit())
            edit->setCursorPosition(selStart);
        return;
    }
}

} // namespace tabscribe
