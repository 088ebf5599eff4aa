/*
 * Replays a widget's painting from a cached pixmap, repainting it only when the key differs or the
 * cache has dropped it.
 */
#include "ui/design/KeptPainting.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

KeptPainting::~KeptPainting()
{
    QPixmapCache::remove(m_picture);
}

void KeptPainting::draw(QPainter &painter, const QWidget &widget, QList<qreal> key,
    const std::function<void(QPainter &)> &paint)
{
    if (widget.size().isEmpty())
        return;
    const qreal ratio = widget.devicePixelRatioF();
    // Size and ratio join the caller's values, so one comparison covers them all.
    key << qreal(widget.width()) << qreal(widget.height()) << ratio;
    QPixmap picture;
    if (key == m_key && QPixmapCache::find(m_picture, &picture)) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    QPixmapCache::remove(m_picture);
    m_key = std::move(key);
    // In device pixels: 100 by 40 at ratio 1.5 makes 150 by 60.
    picture = QPixmap((QSizeF(widget.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // Scoped so that painting ends before the picture is cached and drawn.
        QPainter onPicture(&picture);
        paint(onPicture);
    }
    // A picture larger than the whole cache is not kept: it is drawn anew.
    m_picture = QPixmapCache::insert(picture);
    painter.drawPixmap(0, 0, picture);
}

} // namespace quorell
