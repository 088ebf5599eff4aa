#pragma once

#include <QtGui/QColor>
#include <QtGui/QIconEngine>

#include <memory>

namespace quorell {

class SymbolDrawing;

// Draws a symbol afresh at every size asked for, so it stays sharp at any
// device pixel ratio; a disabled icon is drawn fainter.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(std::shared_ptr<const SymbolDrawing> drawing, const QColor &ink);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    std::shared_ptr<const SymbolDrawing> m_drawing;
    QColor m_ink;
};

} // namespace quorell
