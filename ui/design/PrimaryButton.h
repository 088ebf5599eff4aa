#pragma once

#include <QtWidgets/QPushButton>

namespace quorell {

// The design system's filled button: the accent colour behind its label, a
// rounded rectangle of the given corner radius, faded while disabled.
class PrimaryButton final : public QPushButton
{
public:
    PrimaryButton(const QString &text, qreal cornerRadius, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};

} // namespace quorell
