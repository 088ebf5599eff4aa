#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// Dims everything over its frame but a centred circle, which it rims with
// a faint white line. Clicks and drags pass through it.
class CircleCutoutOverlay final : public QWidget
{
    Q_OBJECT

public:
    explicit CircleCutoutOverlay(QWidget *parent = nullptr);

    double diameter() const { return m_diameter; }
    void setDiameter(double diameter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_diameter = 0;
};

} // namespace quorell
