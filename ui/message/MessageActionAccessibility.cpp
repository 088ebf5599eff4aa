#include "ui/message/MessageActionAccessibility.h"

#include "models/timeline/MessageBubbleViewModel.h"
#include "ui/markdown/MarkdownSpokenText.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

namespace {

// Holds the bubble's reply callback and the message it is named for as its
// child, found by the bubble's accessible interface at each request. Made
// once and changed in place: a bubble refreshed while Qt hides its window (a
// page that follows the screen) must not lose a child Qt is walking.
class MessageBubbleAccessibilityHolder final : public QObject
{
public:
    explicit MessageBubbleAccessibilityHolder(QWidget *bubble)
        : QObject(bubble)
    {
        setObjectName(QStringLiteral("MessageBubbleAccessibility"));
    }

    std::function<void()> onReply;

    bool isNamed() const { return m_named.has_value(); }
    // The named message's label as a screen reader asks for it.
    const QString &readLabel() const
    {
        m_toldUnread = false;
        m_lastRead = label();
        return *m_label;
    }
    // Whether to tell a screen reader that what it reads changed. A change
    // told and not read since needs no second telling: a reader asks for the
    // name after each, so it would read the newest words twice (the bridge
    // carries no name with the event). The words last read again (a
    // streamed reply saved) are no news. Nor is a new bubble's first name:
    // a reader reads a new object as it comes, and Qt may give the new one
    // the id, and so the path, of one just gone, which told would read as
    // that one told its name again.
    bool setNamed(const MessageBubbleViewModel &message)
    {
        if (m_named == message)
            return false;
        const bool first = !m_named;
        m_named = message;
        m_label.reset();
        if (first || m_toldUnread || (m_lastRead && label() == *m_lastRead))
            return false;
        m_toldUnread = true;
        return true;
    }

private:
    const QString &label() const
    {
        if (!m_label)
            m_label = m_named ? messageSpokenLabel(*m_named) : QString();
        return *m_label;
    }

    std::optional<MessageBubbleViewModel> m_named;
    mutable std::optional<QString> m_label;
    mutable std::optional<QString> m_lastRead;
    mutable bool m_toldUnread = false;
};

MessageBubbleAccessibilityHolder *accessibilityHolder(QObject *bubble)
{
    return bubble->findChild<MessageBubbleAccessibilityHolder *>(QStringLiteral("MessageBubbleAccessibility"),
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
    explicit MessageBubbleAccessible(QWidget *bubble)
        : QAccessibleWidget(bubble, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (const MessageBubbleAccessibilityHolder *holder = accessibilityHolder(object());
            t == QAccessible::Name && holder && holder->isNamed())
            return holder->readLabel();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (const MessageBubbleAccessibilityHolder *holder = accessibilityHolder(object()); holder && holder->onReply)
            names.append(messageReplyActionName());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == messageReplyActionName()) {
            if (MessageBubbleAccessibilityHolder *holder = accessibilityHolder(object()); holder && holder->onReply)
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

// The bubble's holder, made with the bubble's own accessible interface the
// first time.
MessageBubbleAccessibilityHolder &holderOf(QWidget &bubble)
{
    static const bool installed = (QAccessible::installFactory(messageBubbleAccessible), true);
    Q_UNUSED(installed);
    if (MessageBubbleAccessibilityHolder *holder = accessibilityHolder(&bubble))
        return *holder;
    bubble.setProperty(messageBubbleAccessibleProperty, true);
    return *new MessageBubbleAccessibilityHolder(&bubble);
}

} // namespace

QString messageSpokenLabel(MessageBubbleViewModel message)
{
    message.content = markdownSpokenText(message.content);
    return message.accessibilityLabel();
}

void setMessageReplyAccessibilityAction(QWidget &bubble, std::function<void()> onReply)
{
    holderOf(bubble).onReply = std::move(onReply);
}

bool setMessageBubbleAccessibleName(QWidget &bubble, const MessageBubbleViewModel &message)
{
    if (!holderOf(bubble).setNamed(message))
        return false;
    QAccessibleEvent changed(&bubble, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    return true;
}

void applyMessageBubbleAccessibilityHint(QWidget &bubble, const std::optional<QString> &hint)
{
    // A bubble reused for another message keeps no hint of the last one.
    bubble.setAccessibleDescription(hint.value_or(QString()));
}

} // namespace quorell
