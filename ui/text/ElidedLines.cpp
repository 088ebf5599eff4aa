/*
 * Breaks text into lines with QTextLayout and stops at the limit, where the rest is elided into
 * one string.
 */
#include "ui/text/ElidedLines.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace quorell {

QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || width <= 0)
        return {};
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The sum is the number of the current line: with maxLines 3 and two lines stored, 2 + 1
        // reaches 3 and this line takes the rest. A limit below 1 counts as 1.
        if (lines.size() + 1 >= std::max(1, maxLines)) {
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace quorell
