#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

namespace quorell {

// A symbol in a stone colour, in a square of the given side, redrawn from
// the palette at each paint. Hidden from accessibility: what it means is
// said by the control around it.
class SymbolMark final : public QWidget
{
    Q_OBJECT

public:
    SymbolMark(const QString &symbol, StoneColor ink, int side, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    StoneColor ink() const { return m_ink; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    StoneColor m_ink;
};

} // namespace quorell
