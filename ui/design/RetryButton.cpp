/*
 * Draws a flat button by hand, symbol first and text after it. sizeHint and paintEvent both build
 * on symbolSide and the same gap, so the room asked for matches what is painted.
 */
#include "ui/design/RetryButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

namespace {

constexpr int retryMinHeight = 44;
constexpr int retrySymbolGap = 4;

} // namespace

RetryButton::RetryButton(const QString &toolTip, const QString &description, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(QStringLiteral("Retry"));
    setFont(appFootnote(this));
    setToolTip(toolTip);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    // With a fixed policy, a layout gives the button exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize RetryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {symbolSide() + retrySymbolGap + metrics.horizontalAdvance(text()) + 1,
        std::max(retryMinHeight, metrics.height())};
}

void RetryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Pressed is tested first, then disabled.
    painter.setOpacity(isDown() ? 0.6 : isEnabled() ? 1.0 : 0.4);
    const QColor accent = stoneColor(StoneColor::accent, *this);
    const int side = symbolSide();
    symbolIcon(u"arrow.clockwise", accent).paint(&painter, QRect(0, (height() - side) / 2, side, side));
    painter.setPen(accent);
    painter.drawText(rect().adjusted(side + retrySymbolGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    // Back to full opacity, so the focus ring is not dimmed with the symbol and text.
    painter.setOpacity(1);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 3, *this);
}

int RetryButton::symbolSide() const
{
    // Taken from the font, so the symbol grows with the text beside it.
    return QFontMetrics(font()).ascent();
}

} // namespace quorell
