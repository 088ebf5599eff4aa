#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/Qt>

class QFont;
class QLabel;
class QString;
class QWidget;

namespace quorell {

// A plain-text label that wraps onto as many lines as it needs, in one font
// and one stone colour that follows the appearance.
QLabel *screenLabel(const QString &text, const QFont &font, StoneColor ink, Qt::Alignment alignment,
    QWidget *parent = nullptr);
// The same, as a heading to assistive technology.
QLabel *screenHeading(const QString &text, const QFont &font, StoneColor ink, Qt::Alignment alignment,
    QWidget *parent = nullptr);

// Paints the widget's foreground (a spinner's ink) in a stone colour that
// follows the appearance.
void inkForeground(QWidget &widget, StoneColor ink);

} // namespace quorell
