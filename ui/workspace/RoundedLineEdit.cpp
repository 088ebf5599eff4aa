/*
 * Paints a rounded fill and border first and then lets QLineEdit draw its text, cursor and
 * selection on top. That works because the constructor turns off the frame and makes the base
 * colour transparent.
 */
#include "ui/workspace/RoundedLineEdit.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr qreal kRoundedFieldRadius = 8;
constexpr int kRoundedFieldMinimumHeight = 36;

} // namespace

RoundedLineEdit::RoundedLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(12, 0, 12, 0);
    setMinimumHeight(kRoundedFieldMinimumHeight);
    // The rounded fill below is the field's whole background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

QSize RoundedLineEdit::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    // The style's hint can be lower than the minimum: 24 becomes 36, while 40 stays 40.
    return {hint.width(), std::max(hint.height(), kRoundedFieldMinimumHeight)};
}

void RoundedLineEdit::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLineEdit opens its own, as a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const QRectF bounds(rect());
        painter.fillPath(roundedShape(bounds, kRoundedFieldRadius), stoneColor(StoneColor::background, *this));
        strokeInsideEdge(painter, bounds, kRoundedFieldRadius, stoneColor(StoneColor::border, *this));
    }
    QLineEdit::paintEvent(event);
}

} // namespace quorell
