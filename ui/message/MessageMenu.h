#pragma once

#include "ui/message/MessageAction.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <optional>

class QPoint;
class QWidget;

namespace quorell {

class MessageSelectionCopier;

// The menu of a message: the header (the message time) as a section title
// when given, then one item per action in order, a separator before each
// that starts a group. Each item runs the action of the list it was built
// from, so later changes of the bubble's actions don't reach an open menu.
// Object name "MessageMenu".
QMenu *buildMessageMenu(const std::optional<QString> &header, const QList<MessageAction> &actions, QWidget *parent);

// Gives a bubble its right-click menu. Ordinary clicks reach the content
// (text selection, links); a right press or a Control-click anywhere over
// the bubble, a child view included, opens the message menu instead of any
// child's own menu, and never reaches the child, so a selection stays in
// place. Made once per bubble, as its child; it hands the bubble to the
// copier as the message view.
class MessageMenuTarget final : public QObject
{
    Q_OBJECT

public:
    MessageMenuTarget(QWidget &bubble, MessageSelectionCopier &copier);

    // Copied at every update of the bubble; an open menu keeps its own.
    void setHeader(const std::optional<QString> &header) { m_header = header; }
    void setActions(const QList<MessageAction> &actions) { m_actions = actions; }

    // The menu shown last, while it is open.
    QMenu *openMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    void popUp(const QPoint &globalPosition);

    QWidget &m_bubble;
    std::optional<QString> m_header;
    QList<MessageAction> m_actions;
    QPointer<QMenu> m_menu;
};

} // namespace quorell
