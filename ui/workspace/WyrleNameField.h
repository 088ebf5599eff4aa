#pragma once

#include <QtWidgets/QLineEdit>

namespace quorell {

// The name field of a wyrle sheet: plain text on the page background in a
// rounded rectangle with a one-pixel border, 12 in from its sides, at least
// 36 high.
class WyrleNameField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit WyrleNameField(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
