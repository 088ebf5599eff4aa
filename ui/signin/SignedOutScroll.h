#pragma once

#include <QtWidgets/QScrollArea>

namespace quorell {

// The scroll container of a whole signed-out screen: the content fills the
// width and at least the visible height; content without vertical spacers is
// placed by the alignment while it is shorter (it then sits still, like a
// fixed page). Taller content scrolls vertically.
class SignedOutScroll final : public QScrollArea
{
    Q_OBJECT

public:
    // Takes the content over.
    SignedOutScroll(Qt::Alignment alignment, QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    Qt::Alignment contentAlignment() const { return m_alignment; }
    void setContentAlignment(Qt::Alignment alignment);

private:
    Qt::Alignment m_alignment;
    QWidget *m_content;
};

// A full-width row holding the column centred: the column takes the whole
// width up to its maximum width.
QWidget *centredColumnRow(QWidget *column);

} // namespace quorell
