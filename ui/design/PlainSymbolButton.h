#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QToolButton>

namespace quorell {

// A button in the plain style: no frame and no fill, only the symbol at
// `side` pixels, in `ink` as the button's own appearance resolves it when
// drawn; fainter while pressed or disabled. The label is its accessible name
// and tooltip.
class PlainSymbolButton final : public QToolButton
{
    Q_OBJECT

public:
    PlainSymbolButton(const QString &symbol, int side, StoneColor ink, const QString &label, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_side;
    StoneColor m_ink;
};

} // namespace quorell
