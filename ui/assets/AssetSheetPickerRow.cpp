/*
 * Builds a caption and a combo box at opposite ends of one row, and leaves the picker without
 * choices for the caller to fill.
 */
#include "ui/assets/AssetSheetPickerRow.h"

#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

QComboBox *assetSheetPickerRow(const QString &label, int minimumWidth, QWidget *&row, QWidget *parent)
{
    // Whatever row pointed to before is overwritten and not deleted.
    row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel *caption = screenLabel(label, appBody(parent), StoneColor::text, Qt::AlignLeft | Qt::AlignVCenter, row);
    // Keeps the caption on one line when the picker needs much of the width.
    caption->setWordWrap(false);
    line->addWidget(caption);
    line->addStretch(1);
    auto *picker = new QComboBox(row);
    picker->setAccessibleName(label);
    picker->setMinimumWidth(minimumWidth);
    caption->setBuddy(picker);
    line->addWidget(picker);
    return picker;
}

} // namespace quorell
