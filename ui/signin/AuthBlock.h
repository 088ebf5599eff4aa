#pragma once

#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

// A card that groups the rows of a sign-in form, stacked with no spacing.
class AuthBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit AuthBlock(QWidget *parent = nullptr);

    // Takes the row over as a child, below the rows added before.
    void addRow(QWidget *row);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_rows;
};

} // namespace quorell
