#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// Content padded on all four sides, on a rounded rectangle in the surface
// colour with a one-pixel border inside its edge.
class Panel final : public QWidget
{
    Q_OBJECT

public:
    // Takes content over as a child.
    Panel(QWidget *content, int padding, qreal cornerRadius, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    qreal m_cornerRadius;
};

} // namespace quorell
