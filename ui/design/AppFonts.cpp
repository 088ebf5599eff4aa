#include "ui/design/AppFonts.h"

#include <QtCore/QtGlobal>

namespace quorell {

QFont appBodyFont(const QFont &base)
{
    QFont font = base;
    font.setWeight(QFont::Normal);
    return font;
}

QFont appFootnoteFont(const QFont &base)
{
    QFont font = appBodyFont(base);
    // Footnotes stand to body text as 10 to 13 points, but stay legible.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax(font.pointSizeF() * 10.0 / 13.0, 8.0));
    return font;
}

} // namespace quorell
