#pragma once

#include <QtWidgets/QAbstractButton>

class QLabel;

namespace quorell {

// A choice of the propose sheet: its title over its detail, both wrapping,
// pressed anywhere across the row's width.
class AssetProposeChoiceRow final : public QAbstractButton
{
    Q_OBJECT

public:
    AssetProposeChoiceRow(const QString &title, const QString &detail, QWidget *parent = nullptr);

    QString detail() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_detail;
    bool m_hovering{false};
};

} // namespace quorell
