#include "ui/composer/ComposerMenuChip.h"
#include "ui/design/FocusRing.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

namespace quorell {

ComposerMenuChip::ComposerMenuChip(QWidget *face, QWidget *parent)
    : QAbstractButton(parent)
    , m_face(face)
    , m_menu(new QMenu(this))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_face);
    // The whole rectangle takes the click; the face only shows.
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
}

// The face's own minimum counts: a chip held to a smaller hint would cut it.
QSize ComposerMenuChip::sizeHint() const
{
    return m_face->sizeHint().expandedTo(m_face->minimumSize());
}

QSize ComposerMenuChip::minimumSizeHint() const
{
    return m_face->minimumSizeHint().expandedTo(m_face->minimumSize());
}

void ComposerMenuChip::paintEvent(QPaintEvent *)
{
    // Plain: the face paints itself; the chip only shows the keyboard's focus.
    if (!showsKeyboardFocus(*this))
        return;
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), 6, *this);
}

void clearMenuLater(QMenu &menu)
{
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions) {
        menu.removeAction(action);
        if (action->parent() == &menu)
            action->deleteLater();
    }
}

bool ComposerMenuChip::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace quorell
