#pragma once

#include <QtWidgets/QWidget>

class QBoxLayout;

namespace quorell {

// Buttons in one row (centre-aligned) when that row fits the width the row
// is given, else the same buttons stacked, leading-aligned; always stacked
// when asked to (accessibility text sizes). Never asks for more width than
// its widest button.
class AssetFittingRow final : public QWidget
{
    Q_OBJECT

public:
    explicit AssetFittingRow(int spacing, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    void setAlwaysStacked(bool stacked);
    bool isStacked() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowWidth() const;
    void arrange(int width);

    QBoxLayout *m_layout;
    bool m_alwaysStacked = false;
};

} // namespace quorell
