#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QString>

class QFont;
class QLabel;
class QWidget;

namespace quorell {

class PlainTextButton;

// A label with a symbol before its text, which wraps onto as many lines as
// it needs; the text is plain, never rich. The row's object name is
// objectName; its accessible name the text.
QWidget *assetFanoutSymbolRow(const QString &symbol, const QString &text, StoneColor ink, const QFont &font,
    const QString &objectName, QWidget *parent);
// The same row's text label.
QLabel *assetFanoutRowText(QWidget &row);

} // namespace quorell
