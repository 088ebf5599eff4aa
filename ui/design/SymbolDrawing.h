#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

class QByteArray;
class QColor;
class QPainter;

namespace quorell {

// One outline of a symbol and how it is inked.
struct SymbolShape
{
    QPainterPath path;
    bool filled{true};
    bool stroked{false};
    qreal strokeWidth{1};
    Qt::PenCapStyle cap{Qt::FlatCap};
    Qt::PenJoinStyle join{Qt::MiterJoin};
};

// A symbol read from its SVG file: the outlines of the elements it knows
// (path, circle, rect, line, polyline in groups), every colour taken as the
// one ink. Anything else in the file is skipped, and so is an element whose
// geometry does not read.
class SymbolDrawing
{
public:
    static SymbolDrawing fromSvg(const QByteArray &svg);

    bool isEmpty() const { return m_shapes.isEmpty(); }
    const QList<SymbolShape> &shapes() const { return m_shapes; }
    const QRectF &viewBox() const { return m_viewBox; }

    // Scaled to fit target, centred, keeping the view box's proportions.
    void paint(QPainter &painter, const QRectF &target, const QColor &ink) const;

private:
    QRectF m_viewBox{0, 0, 24, 24};
    QList<SymbolShape> m_shapes;
};

} // namespace quorell
