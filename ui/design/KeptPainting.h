#pragma once

#include <QtCore/QList>
#include <QtGui/QPixmapCache>

#include <functional>

class QPainter;
class QWidget;

namespace quorell {

// What a widget paints beneath its children, kept as a picture while the
// values it is drawn from stay the same. A long answer is painted again
// whenever it scrolls, and antialiased fills clipped to a rounded shape cost
// far more than copying their picture. Pictures stand in the application's
// pixmap cache, so a long thread's views off screen give theirs up instead
// of holding memory without bound.
class KeptPainting
{
public:
    KeptPainting() = default;
    ~KeptPainting();
    KeptPainting(const KeptPainting &) = delete;
    KeptPainting &operator=(const KeptPainting &) = delete;

    // Draws the picture at the widget's origin; paint draws it again, onto a
    // transparent picture of the widget's size, when the size, the device
    // pixel ratio or the key changed since the last time, or the cache let
    // the picture go.
    void draw(QPainter &painter, const QWidget &widget, QList<qreal> key, const std::function<void(QPainter &)> &paint);

private:
    QPixmapCache::Key m_picture;
    QList<qreal> m_key;
};

} // namespace quorell
