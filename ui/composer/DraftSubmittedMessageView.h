#pragma once

#include "models/timeline/MessageBubbleViewModel.h"
#include "ui/message/RichMessageBubble.h"

#include <QtWidgets/QScrollArea>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class LocalWaitIndicator;

struct DraftSubmittedMessageViewInputs
{
    QString text{};
    bool isCreatingThread = false;
};

// The first message of a thread still being created (or whose creation
// failed), in place of the draft screen's empty timeline: the text as the
// person's own bubble and, while the thread is being created, "Sending…",
// in a reading column of a scroll view that opens at its end. It keeps no
// state of its own.
class DraftSubmittedMessageView final : public QScrollArea
{
    Q_OBJECT

public:
    struct Services
    {
        // What the bubble reaches; it gets none of the host's callbacks.
        RichMessageBubble::Environment bubble;
        const Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    // The bubble's message: the text alone, as the person's, with no
    // attachments, sender, time or thread.
    static MessageBubbleViewModel submittedMessage(const QString &text);

    DraftSubmittedMessageView(Services services, const DraftSubmittedMessageViewInputs &inputs,
        QWidget *parent = nullptr);

    void setInputs(const DraftSubmittedMessageViewInputs &inputs);
    const DraftSubmittedMessageViewInputs &inputs() const { return m_inputs; }
    RichMessageBubble &bubble() const { return *m_bubble; }

private:
    DraftSubmittedMessageViewInputs m_inputs;
    RichMessageBubble *m_bubble;
    LocalWaitIndicator *m_sending;
};

} // namespace quorell
