#pragma once

#include <QtCore/QStringList>

class QFont;

namespace quorell {

// Plain text wrapped to lines of `width` pixels in `font`, at most maxLines of
// them; the last allowed line takes the rest of the text, its white space
// collapsed, cut with an ellipsis. Empty for empty text or no width.
QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace quorell
