#pragma once

#include "models/chat/QueuedMessage.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace quorell {

class TextLinkButton;

struct QueuedMessageBubbleInputs
{
    QueuedMessage message{};
    // The first message of the queue: the next to go out.
    bool isNext = false;
    // The running agent's name, read only while isNext.
    QString agentName{};
    std::function<void()> onEdit{};
    std::function<void()> onRemove{};
};

// One message waiting in a thread's send queue ("queued-message"): a dashed,
// unfilled bubble against the trailing edge showing the text in full (or
// "Voice message"; attachments are not shown), and under it when it will be
// sent, "Edit" (text only) and "Remove". It keeps no state and changes
// nothing by itself: the buttons only call the owner.
class QueuedMessageBubble final : public QWidget
{
    Q_OBJECT

public:
    explicit QueuedMessageBubble(QueuedMessageBubbleInputs inputs, QWidget *parent = nullptr);

    void setInputs(QueuedMessageBubbleInputs inputs);
    const QueuedMessageBubbleInputs &inputs() const { return m_inputs; }

    // The bubble's text: the message verbatim, or "Voice message".
    static QString bubbleText(const QueuedMessage &message);
    // "Waiting. Sends when <agent> finishes." for the next one, else
    // "Waiting. Sends after the one above."
    static QString statusText(bool isNext, const QString &agentName);

private:
    QueuedMessageBubbleInputs m_inputs;
    QWidget *m_outline;
    QLabel *m_status;
    TextLinkButton *m_edit;
    TextLinkButton *m_remove;
};

} // namespace quorell
