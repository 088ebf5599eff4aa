#pragma once

#include <QtWidgets/QAbstractButton>

#include <functional>

class QBoxLayout;

namespace quorell {

// A button in the plain style whose label is a whole row (a card, a
// headline): its rectangle takes the click, its content takes none, and
// child buttons added to its layout keep their own clicks. Framed, it lies
// on the card surface, padded 12 by 14.
class ActivityRowButton final : public QAbstractButton
{
    Q_OBJECT

public:
    ActivityRowButton(bool framed, QWidget *parent = nullptr);

    // Horizontal, top-aligned, 12 apart.
    QBoxLayout *rowLayout() const { return m_layout; }
    // Adds content that only draws: clicks on it press the row.
    void addContent(QWidget *content, int stretch = 1);
    void setAction(std::function<void()> action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QBoxLayout *m_layout;
    bool m_framed;
    std::function<void()> m_action;
};

} // namespace quorell
