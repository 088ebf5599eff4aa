#pragma once

#include <QtCore/QSize>

class QDialog;
class QWidget;

namespace quorell {

// The sheet's ground: the page background colour, filled.
void paintSheetBackground(QDialog &sheet);

// Sizes the sheet to ideal within the window it opens over (less a margin)
// and lets it shrink to minimum, or further when that window is smaller.
void fitSheetToWindow(QDialog &sheet, const QWidget *parent, QSize ideal, QSize minimum);

} // namespace quorell
