#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QStringList>

class QFont;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace quorell {

class PlainTextButton;

// The one shape of the asset detail's list rows: a centred row, spacing 12,
// of a leading column of lines (spacing 2), a spacer of at least 12 and a
// trailing column of borderless controls.
struct AssetDetailListRowColumns
{
    QVBoxLayout *lines;
    QVBoxLayout *controls;
};
AssetDetailListRowColumns layAssetDetailListRow(QWidget &row);

// A wrapping plain-text line of a row.
QLabel *assetDetailListRowLine(const QString &text, const QFont &font, StoneColor ink, QWidget *parent);
// A borderless control of a row, named for assistive technology and tests by identifier.
PlainTextButton *assetDetailListRowButton(const QString &title, const QString &identifier, StoneColor ink,
    QWidget *parent);

} // namespace quorell
