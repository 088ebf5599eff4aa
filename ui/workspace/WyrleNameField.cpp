/*
 * Paints a rounded fill and border and then lets QLineEdit draw the text over them. This works
 * because the constructor turns off the frame and makes the base colour transparent; otherwise the
 * second pass would cover the first.
 */
#include "ui/workspace/WyrleNameField.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr qreal kNameFieldRadius = 8;
constexpr int kNameFieldMinimumHeight = 36;

} // namespace

WyrleNameField::WyrleNameField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(12, 0, 12, 0);
    setMinimumHeight(kNameFieldMinimumHeight);
    // The rounded fill below is the field's whole background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

QSize WyrleNameField::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    // A hint 24 high is raised to 36, while one of 44 stays.
    return {hint.width(), std::max(hint.height(), kNameFieldMinimumHeight)};
}

void WyrleNameField::paintEvent(QPaintEvent *event)
{
    {
        // Lives in its own block so that it ends before QLineEdit opens a painter on the same
        // widget, which can have one active at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        const QRectF bounds(rect());
        painter.fillPath(roundedShape(bounds, kNameFieldRadius), stoneColor(StoneColor::background, *this));
        strokeInsideEdge(painter, bounds, kNameFieldRadius, stoneColor(StoneColor::border, *this));
    }
    QLineEdit::paintEvent(event);
}

} // namespace quorell
