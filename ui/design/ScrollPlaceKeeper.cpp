#include "ui/design/ScrollPlaceKeeper.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <utility>

namespace quorell {

ScrollPlaceKeeper::ScrollPlaceKeeper(QScrollArea &area, const QList<QWidget *> &sections)
    : m_area(area)
{
    for (QWidget *section : sections) {
        m_taken.insert(section, takenHeight(*section));
        section->installEventFilter(this);
    }
    connect(area.verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollPlaceKeeper::shift);
}

bool ScrollPlaceKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
        follow(*static_cast<const QWidget *>(watched));
    return false;
}

int ScrollPlaceKeeper::takenHeight(const QWidget &section) const
{
    if (!section.isVisibleTo(m_area.widget()))
        return 0;
    const QLayout *column = section.parentWidget() ? section.parentWidget()->layout() : nullptr;
    return section.height() + (column ? std::max(0, column->spacing()) : 0);
}

void ScrollPlaceKeeper::follow(const QWidget &section)
{
    const int taken = takenHeight(section);
    const int grown = taken - std::exchange(m_taken[&section], taken);
    const int top = section.mapTo(m_area.widget(), QPoint()).y();
    if (grown == 0 || top >= m_area.verticalScrollBar()->value())
        return;
    m_owed += grown;
    shift();
}

void ScrollPlaceKeeper::shift()
{
    if (m_owed == 0)
        return;
    QScrollBar &bar = *m_area.verticalScrollBar();
    const int wanted = bar.value() + m_owed;
    bar.setValue(wanted);
    m_owed = wanted - bar.value();
}

} // namespace quorell
