#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// A flat one-pixel rule in the border colour, as wide as its container less
// `inset` at either end.
class GradientDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit GradientDivider(int inset, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_inset;
};

} // namespace quorell
