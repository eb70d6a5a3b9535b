/*
 * Joins a line edit and a browse button into one widget whose text is the file name. A click on
 * the button runs Browse, which sets up a save dialog from the stored title, suffix, filters and
 * start folder, then writes the confirmed choice back. The folder of that choice is kept for the
 * next browse.
 */
#include "components/FilenameEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tabscribe {

TFilenameEdit::TFilenameEdit(QWidget* parent)
    : QWidget(parent)
    , FEdit(new QLineEdit(this))
    , FButton(new QToolButton(this))
{
    FEdit->setObjectName("edit");
    FButton->setObjectName("button");
    FButton->setText("...");
    FButton->setToolTip("Browse");
    FButton->setFocusPolicy(Qt::NoFocus);
    // Focus given to the widget goes to the edit, and the button takes none, so the pair is a
    // single tab stop.
    setFocusProxy(FEdit);
    setFocusPolicy(FEdit->focusPolicy());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    FButton->setFixedHeight(FEdit->sizeHint().height());

    connect(FButton, &QToolButton::clicked, this, &TFilenameEdit::Browse);
}

QString TFilenameEdit::Text() const
{
    return FEdit->text();
}

void TFilenameEdit::SetText(const QString& text)
{
    FEdit->setText(text);
}

QString TFilenameEdit::DialogStartDir() const
{
    const QString text = Text();
    if (!text.isEmpty()) {
        const QFileInfo name(text);
        const QString dir = name.absolutePath();
        // A bare name such as "out.sql" would resolve against the working directory, so only text
        // with a slash may override FInitialDir.
        if (text.contains('/') && QFileInfo(dir).isDir())
            return dir;
    }
    return FInitialDir;
}

void TFilenameEdit::ConfigureDialog(QFileDialog& dialog) const
{
    dialog.setWindowTitle(FDialogTitle);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(FDefaultExt);
    dialog.setNameFilters(FFilters);
    dialog.setDirectory(DialogStartDir());
    if (!Text().isEmpty())
        dialog.selectFile(QFileInfo(Text()).fileName());
}

void TFilenameEdit::Browse()
{
    QFileDialog dialog(this);
    dialog.setObjectName("BrowseDialog");
    ConfigureDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    SetText(chosen);
    // On Windows the text now holds backslashes and fails the slash test in DialogStartDir; the
    // folder kept here still reopens the dialog in the same place.
    FInitialDir = QFileInfo(chosen).absolutePath();
}

} // namespace tabscribe
