#pragma once

#include <QtWidgets/QFrame>

namespace quorell {

// A popup on the surface colour with a one-pixel border, drawn in the
// palette and fonts of the widget it opens from. Clicking outside it or
// Escape closes it, and every close says dismissed().
class StonePopup : public QFrame
{
    Q_OBJECT

public:
    // Room between the control a popup opens from and its edge.
    static constexpr int anchorGap = 4;

    explicit StonePopup(QWidget *parent);

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

} // namespace quorell
