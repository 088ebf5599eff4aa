#pragma once

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace quorell::test {

// What a widget made of a drop in its middle, as the window delivers one:
// whether it took the drag as it entered, and the drop itself.
struct DropTaken
{
    bool entered = false;
    bool dropped = false;
};

// A drag that enters the widget with data and is dropped there at once,
// each event ignored before delivery as Qt does.
inline DropTaken dropOn(QWidget &target, const QMimeData &data)
{
    const QPoint at = target.rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(&target, &drop);
    return {.entered = enter.isAccepted(), .dropped = drop.isAccepted()};
}

} // namespace quorell::test
