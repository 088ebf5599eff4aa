#pragma once

#include "models/workspace/IconTint.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class QPainter;
class QRectF;

namespace quorell {

// How a symbol disc looks: the disc's fill, the symbol's ink and side, and
// an outline one pixel wide just inside the square when given.
struct SymbolDiscLook
{
    QColor fill;
    QColor ink;
    qreal symbolSide = 0;
    std::optional<QColor> outline{};
};

// A disc with the symbol centred on it, drawn sharp at any side.
void paintSymbolDisc(QPainter &painter, const QRectF &square, const QString &symbol, const SymbolDiscLook &look);

// The quiet disc of headers and cards: widget's surface colour with the
// symbol in its tertiary text colour.
SymbolDiscLook surfaceSymbolDiscLook(const QWidget &widget, qreal symbolSide);

// A disc in the tint's fill with the symbol centred on it in the tint's ink,
// 0.58 of the diameter; `fallback` stands in for a symbol we do not have.
void paintSymbolDisc(QPainter &painter, const QRectF &square, const QString &symbol, IconTint tint,
    const QString &fallback, ColorScheme scheme);

// The disc as a view, exactly size by size.
class SymbolDisc final : public QWidget
{
    Q_OBJECT

public:
    SymbolDisc(const QString &symbol, IconTint tint, int size, const QString &fallback, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    IconTint m_tint;
    QString m_fallback;
};

} // namespace quorell
