#include "ui/design/KeptPainting.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

void KeptPainting::draw(QPainter &painter, const QWidget &widget, QList<qreal> key,
                        const std::function<void(QPainter &)> &paint)
{
    if (widget.size().isEmpty())
        return;
    const qreal ratio = widget.devicePixelRatioF();
    key << qreal(widget.width()) << qreal(widget.height()) << ratio;
    if (m_picture.isNull() || key != m_key) {
        m_key = std::move(key);
        m_picture = QPixmap((QSizeF(widget.size()) * ratio).toSize());
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        paint(picture);
    }
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace quorell
