#pragma once

#include "ui/design/StonePalette.h"

class QFont;
class QLabel;
class QString;
class QWidget;

namespace quorell {

// A label that shows text as it is (never as rich text: it may be outside
// input) and wraps it, in font and one stone colour of the parent's
// appearance.
QLabel *plainTextLabel(const QString &text, const QFont &font, StoneColor ink, QWidget *parent);

} // namespace quorell
