#pragma once

#include <QtWidgets/QLineEdit>

namespace quorell {

// A text field on the page background in a rounded rectangle with a
// one-pixel border, 12 in from its sides, at least 36 high: the name of a
// new wyrle, the address of an invitation.
class RoundedLineEdit final : public QLineEdit
{
    Q_OBJECT

public:
    explicit RoundedLineEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
