#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The application's icon as the sign-in screens show it: a rounded square
// of `side` pixels (corners 0.225 of the side) with a soft shadow under it.
// Hidden from accessibility: the screen's title says where the person is.
class AppIconMark final : public QWidget
{
    Q_OBJECT

public:
    explicit AppIconMark(int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side;
};

} // namespace quorell
