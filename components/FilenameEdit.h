#pragma once
// TFilenameEdit: a one-line file-name box with a browse button at its right
// end. The button opens a save dialog that starts in the folder of the name
// in the box when that folder exists, otherwise in InitialDir, and offers the
// name in the box; a confirmed choice replaces the text and its folder
// becomes InitialDir. The text may also be typed.

#include <QString>
#include <QStringList>
#include <QWidget>

class QFileDialog;
class QLineEdit;
class QToolButton;

namespace tabscribe {

class TFilenameEdit : public QWidget {
    Q_OBJECT

public:
    explicit TFilenameEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    const QString& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& dir) { FInitialDir = dir; }
    void SetDialogTitle(const QString& title) { FDialogTitle = title; }
    // Added to a name typed without an extension ("sql", no dot).
    void SetDefaultExt(const QString& ext) { FDefaultExt = ext; }
    // Qt name filters, e.g. {"Scripts SQL (*.sql)", "All files (*)"}.
    void SetFilters(const QStringList& filters) { FFilters = filters; }

    // The folder the browse dialog starts in.
    QString DialogStartDir() const;
    // Opens the browse dialog (what the button does).
    void Browse();

    QLineEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }

private:
    void ConfigureDialog(QFileDialog& dialog) const;

    QLineEdit* FEdit;
    QToolButton* FButton;
    QString FInitialDir;
    QString FDialogTitle;
    QString FDefaultExt;
    QStringList FFilters;
};

} // namespace tabscribe
