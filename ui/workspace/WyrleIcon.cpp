/*
 * Paints a round icon from the first of three things it has: a loaded picture, the wyrle's symbol
 * on a tinted disc, or a disc with sparkles. The picture loader is made in the first showEvent()
 * that finds a source, and from then on hears of shows, hides and a new wyrle. Its change signal
 * asks for a repaint, so the disc stands in until an image is there.
 */
#include "ui/workspace/WyrleIcon.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/SymbolDisc.h"
#include "ui/focus/EnvironmentValues.h"
#include "viewmodels/workspace/WyrleAvatarLoader.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

namespace {

const QString kWyrleIconDefaultSymbol = QStringLiteral("house");

// The picture scaled to fill the square, its overflow cropped, in a circle.
void paintWyrlePicture(QPainter &painter, const QRectF &square, const QImage &image)
{
    // A 200 by 100 image in a 40 square is scaled to 80 by 40 and placed from x = -20, so 20 at
    // either side falls outside the square and is clipped.
    const QSizeF filled = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(square.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
    QPainterPath circle;
    circle.addEllipse(square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(circle);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace

WyrleIcon::WyrleIcon(const std::optional<Wyrle> &wyrle, int size, QWidget *parent)
    : QWidget(parent)
    , m_wyrle(wyrle)
{
    setObjectName(QStringLiteral("WyrleIcon"));
    setFixedSize(size, size);
    hideFromAccessibility(*this);
}

void WyrleIcon::setWyrle(const std::optional<Wyrle> &wyrle)
{
    if (m_wyrle == wyrle)
        return;
    m_wyrle = wyrle;
    // Before the first show there is no loader; showEvent() passes on the wyrle stored above when
    // it makes one.
    if (m_pictures)
        m_pictures->setWyrle(wyrle);
    update();
}

void WyrleIcon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed by now: the window's source is among its parents.
    if (!m_pictures) {
        // Without a source m_pictures stays null, so the next show looks again.
        if (const WyrleAvatarSource *source = environmentValue<WyrlePicturesKey>(this).value_or(nullptr)) {
            m_pictures = new WyrleAvatarLoader(*source, this);
            m_pictures->setWyrle(m_wyrle);
            connect(m_pictures, &WyrleAvatarLoader::changed, this, [this] { update(); });
        }
    }
    if (m_pictures)
        m_pictures->shown();
}

void WyrleIcon::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_pictures)
        m_pictures->hidden();
}

void WyrleIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF square(rect());
    if (m_pictures && !m_pictures->image().isNull()) {
        paintWyrlePicture(painter, square, m_pictures->image());
        return;
    }
    if (m_wyrle) {
        // A tint value with no matching case falls back to warm.
        const IconTint tint = iconTint::fromRawValue(m_wyrle->iconTint).value_or(IconTint::warm);
        paintSymbolDisc(painter, square, m_wyrle->iconSymbol.value_or(kWyrleIconDefaultSymbol), tint,
            kWyrleIconDefaultSymbol, colorSchemeOf(palette()));
        return;
    }
    paintSymbolDisc(painter, square, QStringLiteral("sparkles"), surfaceSymbolDiscLook(*this, square.width() * 0.42));
}

} // namespace quorell
