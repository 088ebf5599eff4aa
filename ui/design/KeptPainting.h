#pragma once

#include <QtCore/QList>
#include <QtGui/QPixmap>

#include <functional>

class QPainter;
class QWidget;

namespace quorell {

// What a widget paints beneath its children, kept as a picture while the
// values it is drawn from stay the same. A long answer is painted again
// whenever it scrolls, and antialiased fills clipped to a rounded shape cost
// far more than copying their picture.
class KeptPainting
{
public:
    // Draws the picture at the widget's origin; paint draws it again, onto a
    // transparent picture of the widget's size, when the size, the device
    // pixel ratio or the key changed since the last time.
    void draw(QPainter &painter, const QWidget &widget, QList<qreal> key,
              const std::function<void(QPainter &)> &paint);

private:
    QPixmap m_picture;
    QList<qreal> m_key;
};

} // namespace quorell
