#pragma once

#include <QtWidgets/QWidget>

class QTimer;

namespace quorell {

// A small busy indicator: spokes around the centre, the leading one darkest,
// in the widget's foreground colour. It turns only while it is shown. Made
// side by side; a larger fixed size scales the drawing.
class SmallSpinner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 14;

    explicit SmallSpinner(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_step;
    int m_leadingSpoke = 0;
};

} // namespace quorell
