#include "ui/focus/KeyboardOpenedMenus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace quorell {

namespace {

// The chosen one of a menu that picks, as a combo box opens; else the first.
void startOnFirstItem(QMenu &menu)
{
    if (menu.activeAction() || !menu.isVisible())
        return;
    QAction *start = nullptr;
    for (QAction *action : menu.actions()) {
        if (!action->isVisible() || !action->isEnabled() || action->isSeparator())
            continue;
        if (action->isChecked()) {
            start = action;
            break;
        }
        if (!start)
            start = action;
    }
    if (start)
        menu.setActiveAction(start);
}

} // namespace

KeyboardOpenedMenus::KeyboardOpenedMenus(QCoreApplication &application)
    : m_application(application)
{
    m_application.installEventFilter(this);
}

KeyboardOpenedMenus::~KeyboardOpenedMenus()
{
    m_application.removeEventFilter(this);
}

bool KeyboardOpenedMenus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_lastInputWasKey = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        m_lastInputWasKey = false;
        break;
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched); menu && m_lastInputWasKey) {
            // Once the menu has placed itself and taken the keyboard: Qt
            // sets its current item while it opens.
            const QPointer<QMenu> opened(menu);
            QMetaObject::invokeMethod(
                menu,
                [opened] {
                    if (opened)
                        startOnFirstItem(*opened);
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorell
