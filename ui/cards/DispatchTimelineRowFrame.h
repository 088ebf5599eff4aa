#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace quorell {

class PlainTextButton;

// The look the timeline's dispatch rows share: a bordered panel over the
// whole row, its column (spacing 8) headed by the row's symbol beside a
// column (spacing 2) that starts with the title in the medium body face.
// The caller adds its lines to titles and its further rows to stack.
struct DispatchTimelineRowFrame
{
    QWidget *frame;
    QVBoxLayout *stack;
    QVBoxLayout *titles;
    QLabel *title;
};
DispatchTimelineRowFrame layDispatchTimelineRow(QWidget &row, QStringView symbol, const QString &title);

// A borderless caption button with a symbol, as the rows and their sheets have.
PlainTextButton *dispatchCaptionButton(const QString &objectName, const QString &title, const QString &symbol,
    StoneColor ink, QWidget *parent);

} // namespace quorell
