#pragma once

#include "ui/design/StonePalette.h"

class QFont;
class QLabel;
class QWidget;

namespace quorell {

// A plain-text label of a timeline row that wraps rather than cuts, in one
// stone colour that follows the appearance; the colour can be changed later
// with setLabelInk.
QLabel *timelineRowLabel(const QFont &font, StoneColor ink, QWidget *parent = nullptr);
void setLabelInk(QLabel &label, StoneColor ink);

} // namespace quorell
