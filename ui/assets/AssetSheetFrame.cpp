/*
 * Makes the parts that asset sheets have in common: toolbar buttons, the toolbar over a form, a
 * spinner row and an error row. A sheet makes its buttons first and passes them to
 * layOutAssetSheet, then fills the form that comes back. Nothing is connected here.
 */
#include "ui/assets/AssetSheetFrame.h"

#include "ui/assets/handoff/AssetHandoffLabelRow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

QPushButton *assetSheetButton(const QString &text, const QString &name)
{
    // Made without a parent, so it is the caller's until it is placed in a toolbar.
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Return could then
    // press Cancel.
    button->setAutoDefault(false);
    return button;
}

SettingsForm *layOutAssetSheet(QWidget &sheet, const QString &title, QWidget *cancel,
    const QList<QWidget *> &confirming)
{
    auto *chrome = new ToolbarChrome(&sheet);
    chrome->addTitle(title);
    chrome->addItem(cancel, ToolbarPlacement::cancellationAction);
    for (QWidget *item : confirming)
        chrome->addItem(item, ToolbarPlacement::confirmationAction);

    auto *form = new SettingsForm(&sheet);
    // This becomes the sheet's own layout, so the sheet must not have one already.
    auto *column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    // The stretch gives the form all the height that the toolbar leaves.
    column->addWidget(form, 1);
    return form;
}

// The row is a child of section but isn't added to it, unlike the error row below: the caller does
// that, and can change the words through the returned label.
AssetSheetBusyRow assetSheetBusyRow(const QString &text, StoneColor ink, QWidget &section)
{
    auto *row = new QWidget(&section);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new SmallSpinner(row), 0, Qt::AlignVCenter);
    QLabel *label = screenLabel(text, appBody(&section), ink, Qt::AlignLeft | Qt::AlignVCenter, row);
    line->addWidget(label, 1);
    return {.row = row, .text = label};
}

AssetHandoffLabelRow *addAssetSheetErrorRow(SettingsFormSection &section, const QString &name)
{
    auto *error = new AssetHandoffLabelRow(QStringLiteral("exclamationmark.triangle"), QString(), appBody(&section),
        StoneColor::error, &section);
    error->setObjectName(name);
    section.addRow(error);
    return error;
}

} // namespace quorell
