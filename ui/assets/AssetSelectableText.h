#pragma once

#include "ui/design/StonePalette.h"

class QFont;
class QLabel;
class QString;
class QWidget;

namespace quorell {

// Text a person can select and copy, wrapping onto as many lines as it
// needs. It never widens what holds it: a word longer than the width (a
// JSON description, an identifier) breaks inside itself.
QLabel *assetSelectableText(const QString &text, const QFont &font, StoneColor ink, QWidget *parent);

} // namespace quorell
