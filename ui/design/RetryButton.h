#pragma once

#include <QtWidgets/QAbstractButton>

namespace quorell {

// "Retry" after its symbol, in the accent colour and no chrome; the whole
// rectangle, at least 44 points high, takes the click. The caller names it
// and says what it sends again.
class RetryButton final : public QAbstractButton
{
    Q_OBJECT

public:
    RetryButton(const QString &toolTip, const QString &description, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int symbolSide() const;
};

} // namespace quorell
