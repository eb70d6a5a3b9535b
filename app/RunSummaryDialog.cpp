#include "app/RunSummaryDialog.h"

#include "app/ErrorBox.h"

#include "components/PDlgCmp.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace tabscribe {

TRunSummaryDialog::TRunSummaryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("RunSummaryDialog");
    setWindowTitle(QString(kApplicationTitle) + " - Export report");
    setModal(false);

    memSummary = new QPlainTextEdit(this);
    memSummary->setObjectName("memSummary");
    memSummary->setReadOnly(true);
    memSummary->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memSummary->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memSummary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memSummary->setMinimumSize(memSummary->fontMetrics().averageCharWidth() * 40, memSummary->fontMetrics().height() * 3);

    lblIcon = new QLabel(this);
    lblIcon->setObjectName("lblIcon");
    lblIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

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
    auto* text = new QHBoxLayout;
    text->addWidget(lblIcon);
    text->addWidget(memSummary, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text, 1);
    layout->addLayout(buttons);

    connect(btnCopy, &QPushButton::clicked, this, &TRunSummaryDialog::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TRunSummaryDialog::ShowReport(const TRunReport& report)
{
    memSummary->setPlainText(QString::fromStdString(
        ReportSummary(report, SIZE_MAX, std::string(), DigitGroupSeparator().toStdString())));
    // Anything passed over or left out, or a run that did not complete,
    // shows the warning icon; a clean run the information icon.
    bool leftOut = !report.SkippedEntries.empty();
    for (const TTableReport& table : report.Tables)
        leftOut = leftOut || !table.LeftOut.empty() || !table.ColumnsLeftOut.empty();
    FWarning = leftOut || report.PassedOverData() || !report.Warnings.empty() || report.Outcome != TRunOutcome::Completed;
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    lblIcon->setPixmap(style()
                           ->standardIcon(FWarning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation,
                                          nullptr, this)
                           .pixmap(extent, extent));
    FitToText();
    show();
    raise();
    activateWindow();
}

// As wide as the longest line (up to 100 characters, two thirds of the
// screen at most) and as high as the wrapped text, within the screen.
void TRunSummaryDialog::FitToText()
{
    const QFontMetrics metrics = memSummary->fontMetrics();
    const QRect screen = (windowHandle() && windowHandle()->screen() ? windowHandle()->screen()
                                                                      : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    int longest = 0;
    for (const QString& line : memSummary->toPlainText().split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int chrome = width() - memSummary->viewport()->width();
    const int textWidth = std::clamp(longest + metrics.averageCharWidth() * 2, metrics.averageCharWidth() * 40,
                                     std::min(metrics.averageCharWidth() * 100, screen.width() * 2 / 3 - chrome));
    QTextDocument measure;
    measure.setDefaultFont(memSummary->font());
    measure.setPlainText(memSummary->toPlainText());
    measure.setTextWidth(textWidth);
    const int textHeight = static_cast<int>(measure.size().height()) + metrics.height();
    const int chromeHeight = height() - memSummary->viewport()->height();
    resize(std::min(textWidth + chrome, screen.width() * 9 / 10),
           std::min(textHeight + chromeHeight, screen.height() * 9 / 10));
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
