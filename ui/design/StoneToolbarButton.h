#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QToolButton>

namespace quorell {

// A square icon button of the window toolbar: clear at rest, the background
// colour under the pointer, the hairline colour while pressed, faded to 0.4
// when disabled. The symbol is drawn in `ink`; the label is its accessible
// name only.
class StoneToolbarButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;
    static constexpr qreal radius = 7;

    StoneToolbarButton(const QString &symbol, const QString &label, const DynamicColor &ink, QWidget *parent = nullptr);

    bool isHovering() const { return m_isHovering; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    DynamicColor m_ink;
    bool m_isHovering = false;
};

} // namespace quorell
