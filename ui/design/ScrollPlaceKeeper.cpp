#include "ui/design/ScrollPlaceKeeper.h"

#include "ui/design/RowsInReach.h"

#include <QtCore/QEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

namespace {

// The shown child of level that holds the point (in level's coordinates),
// the topmost where children overlap; a room for rows still to make is none.
QWidget *childHolding(const QWidget &level, QPoint point)
{
    QWidget *holding = nullptr;
    for (QObject *object : level.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !child->isHidden() && !RowsInReach::isRest(*child)
            && child->geometry().contains(point))
            holding = child;
    }
    return holding;
}

// Whether widget lays out a column of two or more widgets, shown or not:
// what it holds are rows. A row's own parts are not, for a row may set them
// out anew (its buttons under its texts) without moving.
bool isColumn(const QWidget &widget)
{
    const auto *box = qobject_cast<const QBoxLayout *>(widget.layout());
    if (!box || (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop))
        return false;
    int widgets = 0;
    for (int i = 0; i < box->count() && widgets < 2; ++i)
        widgets += box->itemAt(i)->widget() ? 1 : 0;
    return widgets >= 2;
}

} // namespace

ScrollPlaceKeeper::ScrollPlaceKeeper(QScrollArea &area)
    : m_area(area)
{
    QScrollBar &bar = *area.verticalScrollBar();
    connect(&bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_following)
            noteAnchor();
    });
    // Emitted before the bar bounds its value to the new range: followed
    // first, the place read is not lost to a shorter content.
    connect(&bar, &QScrollBar::rangeChanged, this, &ScrollPlaceKeeper::follow);
    noteAnchor();
}

bool ScrollPlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide)
        follow();
    return QObject::eventFilter(watched, event);
}

void ScrollPlaceKeeper::noteAnchor()
{
    forgetAnchor();
    const QWidget *content = m_area.widget();
    const QScrollBar &bar = *m_area.verticalScrollBar();
    if (!content || bar.value() <= bar.minimum())
        return;
    // The middle of the view's top line, where a centred column's rows lie.
    const QPoint top(content->width() / 2, bar.value());
    const QWidget *level = content;
    while (QWidget *child = childHolding(*level, level->mapFrom(content, top))) {
        m_anchor.prepend({.widget = child, .below = top.y() - child->mapTo(content, QPoint()).y()});
        child->installEventFilter(this);
        if (!isColumn(*child))
            break;
        level = child;
    }
}

void ScrollPlaceKeeper::forgetAnchor()
{
    for (const Anchor &anchor : std::as_const(m_anchor)) {
        if (anchor.widget)
            anchor.widget->removeEventFilter(this);
    }
    m_anchor.clear();
}

void ScrollPlaceKeeper::follow()
{
    const QWidget *content = m_area.widget();
    if (m_following || !content)
        return;
    for (const Anchor &anchor : std::as_const(m_anchor)) {
        const QWidget *widget = anchor.widget;
        if (!widget || !content->isAncestorOf(widget) || !widget->isVisibleTo(content))
            continue;
        m_following = true;
        m_area.verticalScrollBar()->setValue(widget->mapTo(content, QPoint()).y() + anchor.below);
        m_following = false;
        return;
    }
}

} // namespace quorell
