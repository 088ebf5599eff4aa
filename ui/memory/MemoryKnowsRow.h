#pragma once

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>

class QLabel;

namespace quorell {

// The instruction text's row: its title, the text (two lines at most) and a
// chevron; the whole row takes clicks.
class MemoryKnowsRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MemoryKnowsRow(QWidget *parent = nullptr);

    void setSubtitle(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSubtitle();

    QLabel *m_subtitle;
    QString m_subtitleText;
};

} // namespace quorell
