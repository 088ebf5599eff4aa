#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QLabel;
class QPushButton;
class QWidget;

namespace quorell {

class AssetHandoffLabelRow;
class SettingsForm;
class SettingsFormSection;

// The frame of an asset sheet and the rows its sheets share. The sheet
// connects the buttons and fills the form.

// A toolbar button that Return leaves alone: only a sheet's default reacts.
QPushButton *assetSheetButton(const QString &text, const QString &name);

// Lays sheet out as its toolbar, titled, with cancel and then the
// confirming items at the trailing end, over the form it returns.
SettingsForm *layOutAssetSheet(QWidget &sheet, const QString &title, QWidget *cancel,
    const QList<QWidget *> &confirming);

// A spinner beside its text, 12 apart: one row of section.
struct AssetSheetBusyRow
{
    QWidget *row;
    QLabel *text;
};
AssetSheetBusyRow assetSheetBusyRow(const QString &text, StoneColor ink, QWidget &section);

// The warning sign before a failure's words in the error ink, empty until
// the sheet sets them: section's row, named name.
AssetHandoffLabelRow *addAssetSheetErrorRow(SettingsFormSection &section, const QString &name);

} // namespace quorell
