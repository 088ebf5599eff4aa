#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

// The agents page's "Add Agent" row: a dashed square with a plus and the
// words in the accent colour; the whole row takes clicks.
class AddAgentRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AddAgentRow(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
