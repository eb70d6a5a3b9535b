#include "app/RunSummaryDialog.h"

#include "app/ErrorBox.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabscribe {

TRunSummaryDialog::TRunSummaryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("RunSummaryDialog");
    setWindowTitle(QString(kApplicationTitle) + " - Export report");
    setModal(false);

    memSummary = new QPlainTextEdit(this);
    memSummary->setObjectName("memSummary");
    memSummary->setReadOnly(true);
    memSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    memSummary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memSummary->setMinimumSize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 12);

    btnCopy = new QPushButton("&Copy", this);
    btnCopy->setObjectName("btnCopy");
    btnCopy->setAutoDefault(false);
    btnClose = new QPushButton("C&lose", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memSummary);
    layout->addLayout(buttons);

    connect(btnCopy, &QPushButton::clicked, this, &TRunSummaryDialog::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TRunSummaryDialog::ShowReport(const TRunReport& report)
{
    memSummary->setPlainText(QString::fromStdString(ReportSummary(report)));
    show();
    raise();
    activateWindow();
}

QString TRunSummaryDialog::Text() const
{
    return memSummary->toPlainText();
}

void TRunSummaryDialog::btnCopyClick()
{
    QGuiApplication::clipboard()->setText(Text());
}

} // namespace tabscribe
