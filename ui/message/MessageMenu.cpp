/*
 * Builds a message's menu and opens it for mouse and keyboard requests over a bubble. The target
 * filters the events of the bubble and its descendant widgets, follows children added later, and
 * answers a menu request before the child sees it. Each opening builds a fresh menu from the
 * header and actions last set.
 */
#include "ui/message/MessageMenu.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/message/MessageSelectionCopier.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

bool messageMenuOpensOn(const QMouseEvent &event)
{
    return event.button() == Qt::RightButton
        || (event.button() == Qt::LeftButton && event.modifiers().testFlag(Qt::ControlModifier));
}

} // namespace

QMenu *buildMessageMenu(const std::optional<QString> &header, const QList<MessageAction> &actions, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MessageMenu"));
    if (header)
        menu->addSection(*header);
    const QColor ink = parent ? stoneColor(StoneColor::text, *parent) : QColor(Qt::black);
    for (const MessageAction &action : actions) {
        if (action.startsGroup)
            menu->addSeparator();
        QAction *item = menu->addAction(symbolIcon(action.systemImage, ink), action.title);
        // The callable is copied into the connection, so the item works without the action list;
        // an empty one makes an item that does nothing.
        QObject::connect(item, &QAction::triggered, menu, [run = action.run] {
            if (run)
                run();
        });
    }
    return menu;
}

MessageMenuTarget::MessageMenuTarget(QWidget &bubble, MessageSelectionCopier &copier)
    : QObject(&bubble)
    , m_bubble(bubble)
{
    copier.setMessageView(&bubble);
    watch(&bubble);
}

void MessageMenuTarget::watch(QObject *object)
{
    // Layouts and other non-widget children, this target among them, get no mouse events and are
    // passed over.
    if (!object->isWidgetType())
        return;
    // Installing the filter again on the same object moves it to the front instead of adding it
    // twice, so a subtree may be walked more than once.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

void MessageMenuTarget::popUp(const QPoint &globalPosition)
{
    // The guarded pointer turns null once a closed menu is deleted, so this meets only a menu that
    // still exists.
    if (m_menu)
        m_menu->close();
    m_menu = buildMessageMenu(m_header, m_actions, &m_bubble);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->popup(globalPosition);
}

bool MessageMenuTarget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // Views the bubble adds later are covered too. Once polished, a view
        // has installed its own filters (a scroll area on its viewport), so
        // ours goes in front of them again.
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!messageMenuOpensOn(*mouse))
            return false;
        // The second press of a double-click is swallowed without opening another menu.
        if (event->type() == QEvent::MouseButtonPress)
            popUp(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        return messageMenuOpensOn(*static_cast<QMouseEvent *>(event));
    case QEvent::ContextMenu: {
        // The press opened the menu already; the keyboard's menu key opens it here.
        const auto *request = static_cast<QContextMenuEvent *>(event);
        if (request->reason() != QContextMenuEvent::Mouse)
            popUp(request->globalPos());
        return true;
    }
    default:
        return false;
    }
}

} // namespace quorell
