/*
 * Paints a sheet's background and sizes the sheet to fit its parent's window.
 */
#include "ui/design/SheetWindow.h"

#include "ui/design/StoneFill.h"

#include <QtWidgets/QDialog>

#include <algorithm>

namespace quorell {

void paintSheetBackground(QDialog &sheet)
{
    fillWithStone(sheet, StoneColor::background);
}

void fitSheetToWindow(QDialog &sheet, const QWidget *parent, QSize ideal, QSize minimum)
{
    const QSize room = parent ? parent->window()->size() - QSize(24, 24) : ideal;
    // The minimum gives way to a small window. With 476 of room and an ideal of 600, a minimum of
    // 520 drops to 476, and so does the width. The clamps need minimum no larger than ideal.
    sheet.setMinimumSize(std::min(minimum.width(), room.width()), std::min(minimum.height(), room.height()));
    sheet.resize(std::clamp(room.width(), sheet.minimumWidth(), ideal.width()),
        std::clamp(room.height(), sheet.minimumHeight(), ideal.height()));
}

} // namespace quorell
