#include "ui/signin/AppIconTile.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/CardShadow.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr int appIconShadowBlur = 7;
constexpr int appIconShadowOffset = 5;
// Room for the shadow on every side, and its offset below.
constexpr int appIconMargin = appIconShadowBlur + 1;

} // namespace

AppIconTile::AppIconTile(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AppIconTile"));
    setFixedSize(sizeHint());
    hideFromAccessibility(*this);
}

QRect AppIconTile::tileRect() const
{
    return {appIconMargin, appIconMargin, side, side};
}

QSize AppIconTile::sizeHint() const
{
    return {side + 2 * appIconMargin, side + 2 * appIconMargin + appIconShadowOffset};
}

QSize AppIconTile::minimumSizeHint() const
{
    return sizeHint();
}

// The artwork is ours: the mark in the button text colour on a gradient of
// the accent, the same in both appearances, like an application icon.
void AppIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(tileRect());
    const CardShadow shadow{.cornerRadius = cornerRadius,
        .blurRadius = appIconShadowBlur,
        .offsetY = appIconShadowOffset,
        .opacity = 0.22};
    shadow.paint(painter, tile);
    const QColor accent = stoneColor(StoneColor::accent, ColorScheme::light);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, accent.lighter(135));
    fill.setColorAt(1, accent.darker(115));
    painter.fillPath(roundedShape(tile, cornerRadius), fill);
    const qreal markSide = side * 0.62;
    const QRectF mark(tile.center() - QPointF(markSide / 2, markSide / 2), QSizeF(markSide, markSide));
    paintIconSharp(painter, mark, providerLogoIcon(u"icon", stoneColor(StoneColor::buttonText, ColorScheme::light)));
}

} // namespace quorell
