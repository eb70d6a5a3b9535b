#pragma once
// TRunSummaryDialog: after every export run, what the run did (what was
// written where, what was passed over) in a read-only text the user can
// select or copy whole with the Copy button. It is not modal: the main
// window stays usable while it is open, and the next run refreshes it.

#include "export/RunReport.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tabscribe {

class TRunSummaryDialog : public QDialog {
    Q_OBJECT

public:
    explicit TRunSummaryDialog(QWidget* parent);

    // Shows the report's summary and brings the dialog to the front.
    void ShowReport(const TRunReport& report);
    QString Text() const;

    QPlainTextEdit* memSummary; // wraps its lines
    QLabel* lblIcon;            // the warning icon when anything was passed over or left out
    QPushButton* btnCopy;
    QPushButton* btnClose;
    // Whether the last report shows the warning icon.
    bool Warning() const { return FWarning; }

public slots:
    // Puts the whole summary on the clipboard.
    void btnCopyClick();

private:
    void FitToText();

    bool FWarning = false;
};

} // namespace tabscribe
