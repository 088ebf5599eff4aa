/*
 * Draws one checkable tint square: fill and hairline first, then a check mark when checked, then
 * the focus ring on top. A click toggles this swatch alone, so the owner of a group has to put the
 * other swatches right.
 */
#include "ui/workspace/TintSwatch.h"

#include "ui/design/FocusRing.h"
#include "ui/design/IconTintColors.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr qreal kTintSwatchRadius = 8;

} // namespace

TintSwatch::TintSwatch(IconTint tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    setCheckable(true);
    setAutoExclusive(false);
    setFixedSize(hitArea, hitArea);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(iconTint::displayName(tint));
    setToolTip(iconTint::displayName(tint));
}

QSize TintSwatch::sizeHint() const
{
    return {hitArea, hitArea};
}

void TintSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so the fill and the ink both come from the scheme the palette has at
    // that time.
    const ColorScheme scheme = colorSchemeOf(palette());
    const IconTintColors &colors = iconTintColors(m_tint);
    const QRectF bounds(rect());
    painter.fillPath(roundedShape(bounds, kTintSwatchRadius), colors.fill.resolved(scheme));
    strokeInsideEdge(painter, bounds, kTintSwatchRadius, stoneColor(StoneColor::hairline, *this));
    if (isChecked()) {
        const qreal side = QFontMetricsF(appFootnote(this)).height();
        // Centres the mark: with a text height of 16 it spans 8 to 24 in the 32 square.
        const QRectF area(bounds.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        paintIconSharp(painter, area, symbolIcon(u"checkmark", colors.ink.resolved(scheme)));
    }
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, bounds, kTintSwatchRadius, *this);
}

} // namespace quorell
