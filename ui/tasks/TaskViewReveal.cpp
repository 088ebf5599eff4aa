#include "ui/tasks/TaskViewReveal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>

namespace quorell {

namespace {

// Each level's layout posts the request of the level around it: enough
// rounds for a card in its column, in the board's row, in the page.
constexpr int taskRevealLayoutRounds = 6;
// Room kept around it, as the list keeps below its last row.
constexpr int taskRevealMargin = 24;

} // namespace

void revealTaskView(QWidget &view)
{
    for (int round = 0; round < taskRevealLayoutRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *up = view.parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(&view, taskRevealMargin, taskRevealMargin);
    }
}

} // namespace quorell
