/*
 * Appends a hairline and a button bar to a column. Both go after whatever the column already
 * holds, so the sheet's content has to be added first.
 */
#include "ui/design/SheetButtonBar.h"

#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"

#include <QtWidgets/QBoxLayout>

namespace quorell {

QHBoxLayout *addSheetButtonBar(QBoxLayout &column, QWidget &sheet)
{
    column.addWidget(new StoneHairline(&sheet));
    auto *bar = new StoneFill(StoneColor::selection, &sheet);
    bar->setFixedHeight(52);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(8);
    column.addWidget(bar);
    return buttons;
}

} // namespace quorell
