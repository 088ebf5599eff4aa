/*
 * Draws a rounded box around a text field that is left with no look of its own: the constructor
 * strips the field's frame and fill and lays it inside at the padding, and paintEvent fills and
 * edges the shape that shows through.
 */
#include "ui/memory/MemoryFieldFrame.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal memoryFieldFrameRadius = 8;

} // namespace

MemoryFieldFrame::MemoryFieldFrame(QWidget *field, int padding, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    if (auto *frame = qobject_cast<QFrame *>(field))
        frame->setFrameShape(QFrame::NoFrame);
    // A scroll area draws its content on a separate viewport widget, so both have to stop filling
    // or one would cover the rounded background.
    if (auto *scrolling = qobject_cast<QAbstractScrollArea *>(field)) {
        scrolling->viewport()->setAutoFillBackground(false);
        scrolling->setAutoFillBackground(false);
    }
    // Starts from the field's own palette, so only the fill behind the text changes and its other
    // colours stay.
    QPalette clear = field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(clear);
    layout->addWidget(field);
}

void MemoryFieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(roundedShape(bounds, memoryFieldFrameRadius), stoneColor(StoneColor::background, *this));
    strokeInsideEdge(painter, bounds, memoryFieldFrameRadius, stoneColor(StoneColor::border, *this));
}

} // namespace quorell
