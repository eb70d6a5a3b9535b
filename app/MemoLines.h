#pragma once
// A memo's lines as the export choices hold them: its logical lines. A line
// break ends a line; wrapping on screen does not; an empty last line (the
// text ends with a line break, or there is no text at all) is not counted.

#include "export/ExportChoices.h"

class QPlainTextEdit;
class QString;

namespace tabscribe {

TLines MemoLines(const QPlainTextEdit& memo);
// Replaces the memo's text by the lines, each followed by a line break, so
// that MemoLines gives them back unchanged, empty lines included.
void SetMemoLines(QPlainTextEdit& memo, const TLines& lines);

// The lines of a text by the rule above ("\r\n", "\n" and "\r" break lines).
TLines SplitMemoText(const QString& text);

} // namespace tabscribe
