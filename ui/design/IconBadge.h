#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

namespace quorell {

// A symbol in `color` on a circle of `size` filled with the same colour at
// 20 %; the symbol is 0.45 of the diameter. Exactly size by size.
class IconBadge final : public QWidget
{
    Q_OBJECT

public:
    IconBadge(const QString &icon, int size, const DynamicColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    DynamicColor m_color;
};

} // namespace quorell
