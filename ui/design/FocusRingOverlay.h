#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The focus ring of a control whose content fills it (a row of texts, a
// tile): drawn above that content, which would hide a ring the control
// painted itself, while the control shows the keyboard's focus. It lets every
// press through and follows the control's size.
class FocusRingOverlay final : public QWidget
{
    Q_OBJECT

public:
    FocusRingOverlay(QWidget &control, qreal radius);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget &m_control;
    qreal m_radius;
};

} // namespace quorell
