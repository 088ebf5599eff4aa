#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace quorell {

// An 8 by 8 dot in one colour; its label is read to accessibility as one
// element and shown as its tooltip.
class StatusDot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 8;

    StatusDot(const QColor &color, const QString &label, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // For a colour that follows the appearance or the state shown.
    void setColor(const QColor &color);
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_label;
};

} // namespace quorell
