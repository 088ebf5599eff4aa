#pragma once

#include "models/workspace/IconTint.h"
#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

class QPainter;
class QRectF;

namespace quorell {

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
