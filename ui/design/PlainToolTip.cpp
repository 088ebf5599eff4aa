/*
 * Ordinary text passes unchanged; text that looks like markup is escaped inside one paragraph that
 * keeps its spaces and line breaks.
 */
#include "ui/design/PlainToolTip.h"

#include <QtGui/QTextDocument>

namespace quorell {

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace quorell
