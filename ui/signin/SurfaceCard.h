#pragma once

#include <QtWidgets/QWidget>

class QBoxLayout;

namespace quorell {

// A card of the sign-in screens: its content padded on every side, on a
// rounded rectangle filled with the surface colour, without a border.
class SurfaceCard final : public QWidget
{
    Q_OBJECT

public:
    SurfaceCard(int padding, qreal cornerRadius, QWidget *parent = nullptr);

    // Where the content goes: a vertical layout inside the padding.
    QBoxLayout *contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QBoxLayout *m_layout;
    qreal m_cornerRadius;
};

} // namespace quorell
