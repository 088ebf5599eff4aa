/*
 * Paints the settings icon from a face and optional photo bytes: setFace decodes and stores, and
 * paintEvent draws whichever drawsPhoto selects, the photo or the symbol disc. Bytes that do not
 * decode leave a null image, which falls back to the disc.
 */
#include "ui/wyrlesettings/WyrleSettingsIconView.h"

#include "services/imaging/BoundedImageDecoding.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/SymbolDisc.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

WyrleSettingsIconView::WyrleSettingsIconView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WyrleSettingsIcon"));
    setFixedSize(side, side);
    hideFromAccessibility(*this);
}

void WyrleSettingsIconView::setFace(const IconFace &face, const std::optional<QByteArray> &photo)
{
    // The decoded image is kept, so renders that bring the same bytes skip the decoding.
    if (photo != m_photoBytes) {
        m_photoBytes = photo;
        // Twice the side keeps the circle sharp on a doubled screen.
        m_photo = photo ? decodeBoundedImage(*photo, 2 * side).image : QImage();
    }
    m_face = face;
    update();
}

void WyrleSettingsIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = rect();
    if (!drawsPhoto()) {
        paintSymbolDisc(painter, square, m_face.symbol, m_face.tint, QStringLiteral("house"), colorSchemeOf(palette()));
        return;
    }
    // The photo covers the square and overflows on its longer side: 128 by 96 becomes about 85.3
    // by 64, with about 10.7 clipped left and right.
    const QSizeF filled = QSizeF(m_photo.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
    QPainterPath circle;
    circle.addEllipse(square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(circle);
    painter.drawImage(QRectF(square.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), m_photo);
}

} // namespace quorell
