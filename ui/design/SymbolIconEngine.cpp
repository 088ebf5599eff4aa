/*
 * Answers an icon's requests from one shared drawing: pixmap prepares a transparent canvas and
 * passes it to paint, which fits the inked drawing to the rectangle.
 */
#include "ui/design/SymbolIconEngine.h"

#include "ui/design/SymbolDrawing.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <utility>

namespace quorell {

SymbolIconEngine::SymbolIconEngine(std::shared_ptr<const SymbolDrawing> drawing, const QColor &ink)
    : m_drawing(std::move(drawing))
    , m_ink(ink)
{
}

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    QColor ink = m_ink;
    if (mode == QIcon::Disabled)
        ink.setAlphaF(ink.alphaF() * 0.4f);
    m_drawing->paint(*painter, rect, ink);
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    // An empty size gives a null pixmap, on which a painter cannot begin.
    if (!size.isEmpty()) {
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
    }
    return pixmap;
}

// The copy shares the constant drawing, so nothing is parsed again.
QIconEngine *SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(m_drawing, m_ink);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("QuorellSymbol");
}

} // namespace quorell
