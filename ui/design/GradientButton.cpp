/*
 * Paints a button by hand over QAbstractButton, which supplies the click, keyboard and enabled
 * behaviour. The size hint and the painting share the same padding, spacing and icon side, so a
 * change to one must be matched in the other or the title no longer fits. Colours are looked up at
 * each paint from the style, with the disabled state only fading the ink.
 */
#include "ui/design/GradientButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr int kGradientSidePadding = 16;
constexpr int kGradientVerticalPadding = 12;
constexpr int kGradientItemSpacing = 8;
constexpr qreal kGradientRadius = 12;

} // namespace

GradientButton::GradientButton(const QString &title, std::optional<QString> icon, std::function<void()> action,
    ButtonStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_style(style)
{
    setText(title);
    setFont(appBodyMedium(this));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The action moves into the connection and lives as long as the button; an empty one makes a
    // click do nothing here.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

int GradientButton::iconSide() const
{
    // The symbol is a square as tall as the font, so it scales with the title; without an icon it
    // takes no room.
    return m_icon ? fontMetrics().height() : 0;
}

QSize GradientButton::sizeHint() const
{
    // With a font 20 high and a title 60 wide, an icon adds 20 + 8, giving 28 + 60 + 32 = 120 wide
    // and 20 + 24 = 44 high.
    const int iconPart = m_icon ? iconSide() + kGradientItemSpacing : 0;
    return {iconPart + fontMetrics().horizontalAdvance(text()) + 2 * kGradientSidePadding,
        fontMetrics().height() + 2 * kGradientVerticalPadding};
}

QSize GradientButton::minimumSizeHint() const
{
    return sizeHint();
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedShape(QRectF(rect()), kGradientRadius);
    // Keeps everything drawn up to the focus ring within the rounded corners.
    painter.setClipPath(shape);
    switch (m_style) {
    case ButtonStyle::primary:
        painter.fillPath(shape, stoneColor(StoneColor::buttonFill, *this));
        break;
    case ButtonStyle::secondary:
        painter.fillPath(shape, stoneColor(StoneColor::surface, *this));
        strokeInsideEdge(painter, QRectF(rect()), kGradientRadius, stoneColor(StoneColor::border, *this));
        break;
    case ButtonStyle::ghost:
        break;
    }
    QColor ink = stoneColor(m_style == ButtonStyle::primary ? StoneColor::buttonText : StoneColor::text, *this);
    // Symbol and title share this ink, so both fade to half together; the fill keeps its strength.
    if (!isEnabled())
        ink.setAlphaF(0.5f);
    int x = kGradientSidePadding;
    if (m_icon) {
        const int side = iconSide();
        symbolIcon(*m_icon, ink).paint(&painter, QRect(x, (height() - side) / 2, side, side));
        x += side + kGradientItemSpacing;
    }
    painter.setPen(ink);
    painter.drawText(QRect(x, 0, width() - x - kGradientSidePadding, height()), Qt::AlignLeft | Qt::AlignVCenter,
        text());
    if (showsKeyboardFocus(*this)) {
        // The ring is told the colour it lies on; a ghost button has no fill, so that is the page
        // background.
        const StoneColor under = m_style == ButtonStyle::primary ? StoneColor::buttonFill
            : m_style == ButtonStyle::secondary                  ? StoneColor::surface
                                                                 : StoneColor::background;
        // The rounded clip would otherwise cut into the ring.
        painter.setClipping(false);
        paintFocusRing(painter, QRectF(rect()), kGradientRadius, *this, stoneColor(under, *this));
    }
}

} // namespace quorell
