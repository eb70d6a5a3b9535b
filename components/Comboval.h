#pragma once
// TValueComboBox: a drop-down list whose every shown item carries a hidden
// text value. Entry i of Values belongs to item i; whoever adds an item adds
// its value at the same position (the control does not keep them in step).

#include <QComboBox>
#include <QStringList>

namespace tabscribe {

class TValueComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TValueComboBox(QWidget* parent = nullptr);

    // The owned value list; callers append to it directly.
    QStringList& Values() { return FValues; }
    const QStringList& Values() const { return FValues; }
    // Replaces the owned list's entries by a copy of the given ones.
    void SetValues(const QStringList& values);

    // The value of the selected item after SyncItemIndex; empty when nothing
    // is selected or the selected item has no value entry.
    QString Value();
    // Selects the item of the first value equal to `value` without regard to
    // letter case, or nothing when none is equal. The selection is touched
    // only when that position differs from the selected one.
    void SetValue(const QString& value);

    // Makes the selection agree with the control's text: the item equal to
    // the text without regard to letter case is selected, searching from the
    // second item to the last and then the first. In the editable styles the
    // caret goes back where the selection started, with nothing selected.
    // When no item is equal nothing changes.
    void SyncItemIndex();

private:
    QStringList FValues;
};

} // namespace tabscribe
