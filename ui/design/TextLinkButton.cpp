#include "ui/design/TextLinkButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>

namespace quorell {

TextLinkButton::TextLinkButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    // Named by its text, as a button is: a name of its own set as well
    // would tell a screen reader the same name twice.
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

QSize TextLinkButton::minimumSizeHint() const
{
    return sizeHint();
}

void TextLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(isDown() ? 0.6 : isEnabled() ? 1.0 : 0.4);
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(stoneColor(StoneColor::textTertiary, *this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 3, *this);
}

} // namespace quorell
