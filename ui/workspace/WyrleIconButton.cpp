/*
 * Paints a symbol disc with a caption under it as one button, and keeps its fixed size matched to
 * the caption's font. sizeHint() and paintEvent() rely on the same disc side, gap and font, so a
 * change to the arrangement has to be made in both.
 */
#include "ui/workspace/WyrleIconButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/SymbolDisc.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr int kIconCaptionGap = 2;

QFont iconCaptionFont(const QWidget *context)
{
    return appFont(context, TextStyle::caption, FontWeight::semibold);
}

} // namespace

WyrleIconButton::WyrleIconButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("WyrleIconButton"));
    setText(QStringLiteral("Change"));
    setAccessibleName(QStringLiteral("Change icon"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Needs the text set above, since sizeHint() measures it.
    setFixedSize(sizeHint());
}

void WyrleIconButton::setIcon(const QString &symbol, IconTint tint)
{
    m_symbol = symbol;
    m_tint = tint;
    setAccessibleDescription(symbol + QStringLiteral(" on ") + iconTint::displayName(tint));
    update();
}

QSize WyrleIconButton::sizeHint() const
{
    const QFontMetrics metrics(iconCaptionFont(this));
    // A caption 50 wide and 14 high gives 64 by 80; one 70 wide gives 70 by 80.
    return {std::max(discSide, metrics.horizontalAdvance(text())), discSide + kIconCaptionGap + metrics.height()};
}

void WyrleIconButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The caption's font is worked out from this widget, so a new font or parent can change the
    // room it needs, and a fixed size doesn't follow sizeHint() by itself.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        setFixedSize(sizeHint());
}

void WyrleIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // Centres the disc when the caption is wider: a width of 70 puts it at x = 3.
    const QRectF disc((width() - discSide) / 2.0, 0, discSide, discSide);
    paintSymbolDisc(painter, disc, m_symbol, m_tint, QStringLiteral("house"), colorSchemeOf(palette()));
    painter.setFont(iconCaptionFont(this));
    painter.setPen(stoneColor(StoneColor::accent, *this));
    const QRect caption(0, discSide + kIconCaptionGap, width(), height() - discSide - kIconCaptionGap);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, text());
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, disc, disc.width() / 2, *this);
}

} // namespace quorell
