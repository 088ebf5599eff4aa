#pragma once

#include <QtWidgets/QAbstractButton>

class QLabel;

namespace quorell {

// Where a task came from, as one tappable row: a symbol, a faint lead-in
// with the value in bold after it, wrapping, and a chevron at the end.
class TaskOriginRow final : public QAbstractButton
{
    Q_OBJECT

public:
    TaskOriginRow(const QString &symbol, QWidget *parent = nullptr);

    void setOrigin(const QString &leadIn, const QString &value);
    QString originText() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_symbol;
    QString m_leadIn;
    QString m_value;
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_chevron;
};

} // namespace quorell
