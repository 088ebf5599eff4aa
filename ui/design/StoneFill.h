#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

namespace quorell {

// A block filled with one stone colour, resolved at every paint so that it
// follows the appearance: a sheet's title and button bars, a divider.
class StoneFill final : public QWidget
{
    Q_OBJECT

public:
    explicit StoneFill(StoneColor color, QWidget *parent = nullptr);

    StoneColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StoneColor m_color;
};

// Fills the widget's background, and what its children draw on it, with the
// stone colour of the appearance the app shows, and follows it as it changes:
// for a sheet whose own window is the surface.
void fillWithStone(QWidget &widget, StoneColor color);

} // namespace quorell
