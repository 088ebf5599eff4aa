#pragma once

#include "ui/design/StonePalette.h"

class QFont;
class QLabel;
class QWidget;

namespace quorell {

// A plain-text label of a timeline row that wraps rather than cuts, in one
// stone colour that follows the appearance; inkWithStone changes it later.
QLabel *timelineRowLabel(const QFont &font, StoneColor ink, QWidget *parent = nullptr);

} // namespace quorell
