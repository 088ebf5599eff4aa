#include "ui/message/MessageActionAccessibility.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

// Holds the bubble's reply callback as its child, found by the bubble's
// accessible interface at each request. Made once and changed in place: a
// bubble refreshed while Qt hides its window (a page that follows the
// screen) must not lose a child Qt is walking.
class MessageReplyActionHolder final : public QObject
{
public:
    explicit MessageReplyActionHolder(QWidget *bubble)
        : QObject(bubble)
    {
        setObjectName(QStringLiteral("MessageReplyAccessibilityAction"));
    }

    std::function<void()> onReply;
};

MessageReplyActionHolder *messageReplyHolder(QObject *bubble)
{
    return bubble->findChild<MessageReplyActionHolder *>(QStringLiteral("MessageReplyAccessibilityAction"),
        Qt::FindDirectChildrenOnly);
}

const QString &messageReplyActionName()
{
    static const QString name = QStringLiteral("Reply");
    return name;
}

class MessageBubbleAccessible final : public QAccessibleWidget
{
public:
    explicit MessageBubbleAccessible(QWidget *bubble) : QAccessibleWidget(bubble, QAccessible::Grouping) {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (const MessageReplyActionHolder *holder = messageReplyHolder(object()); holder && holder->onReply)
            names.append(messageReplyActionName());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == messageReplyActionName()) {
            if (MessageReplyActionHolder *holder = messageReplyHolder(object()); holder && holder->onReply)
                holder->onReply();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

constexpr char messageBubbleAccessibleProperty[] = "quorellMessageBubbleAccessible";

QAccessibleInterface *messageBubbleAccessible(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(messageBubbleAccessibleProperty).toBool())
        return new MessageBubbleAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void setMessageReplyAccessibilityAction(QWidget &bubble, std::function<void()> onReply)
{
    static const bool installed = (QAccessible::installFactory(messageBubbleAccessible), true);
    Q_UNUSED(installed);
    bubble.setProperty(messageBubbleAccessibleProperty, true);
    MessageReplyActionHolder *holder = messageReplyHolder(&bubble);
    if (!holder)
        holder = new MessageReplyActionHolder(&bubble);
    holder->onReply = std::move(onReply);
}

void applyMessageBubbleAccessibilityHint(QWidget &bubble, const std::optional<QString> &hint)
{
    // A bubble reused for another message keeps no hint of the last one.
    bubble.setAccessibleDescription(hint.value_or(QString()));
}

} // namespace quorell
