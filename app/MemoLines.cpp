#include "app/MemoLines.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

namespace tabscribe {

TLines SplitMemoText(const QString& text)
{
    static const QRegularExpression lineBreak("\r\n|\n|\r");
    QStringList parts = text.split(lineBreak);
    if (parts.constLast().isEmpty())
        parts.removeLast();
    TLines lines;
    lines.reserve(static_cast<size_t>(parts.size()));
    for (const QString& part : parts)
        lines.push_back(part.toStdString());
    return lines;
}

TLines MemoLines(const QPlainTextEdit& memo)
{
    return SplitMemoText(memo.toPlainText());
}

void SetMemoLines(QPlainTextEdit& memo, const TLines& lines)
{
    QString text;
    for (const std::string& line : lines)
        text += QString::fromStdString(line) + '\n';
    memo.setPlainText(text);
}

} // namespace tabscribe
