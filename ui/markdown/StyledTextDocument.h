#pragma once

#include <QtCore/QString>

class QTextCursor;
class QTextDocument;
class QWidget;

namespace quorell {

struct AttributedText;

// Fills document with text's characters and formats, built with a cursor in
// one edit, never from markup: stone colours resolved for context's
// appearance, every link in the accent colour, lines that keep their shaped
// glyphs between paints, no margin and nothing to undo.
void setStyledDocument(QTextDocument &document, const AttributedText &text, const QWidget &context);

// A selection as it is copied: the characters as drawn, without the
// invisible break points that let long paths wrap in a table cell.
QString copiedSelection(const QTextCursor &cursor);

} // namespace quorell
