#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/message/MessageLinks.h"

#include <QtCore/QObject>

#include <optional>

namespace quorell {

class BackendUser;

// The link task of one bubble: for a key, the state of its link slot. A
// prompt's link is found at once; the person's own message loads its
// preview by itself. A new run or a stop replaces the running load, which
// then writes nothing.
class MessageLinkTask final : public QObject
{
    Q_OBJECT

public:
    // person: whose own messages load their previews; it outlives the task.
    MessageLinkTask(MessageLinkSource source, const BackendUser &person, QObject *parent = nullptr);
    ~MessageLinkTask() override;

    // What a run for the message would key on, as the person stands now.
    std::optional<MessageLinkKey> keyFor(const MessageBubbleViewModel &message) const;

    // Clears the state and sets it for the key in one step, then loads the
    // preview of the person's own message.
    void run(const std::optional<MessageLinkKey> &key);
    // Ends the running load; the state stays.
    void stop();
    const MessageLinkState &state() const { return m_state; }

    enum class Field { state };

Q_SIGNALS:
    void changed(MessageLinkTask::Field field);

private:
    void setState(MessageLinkState state);

    FieldNotifier<MessageLinkTask, Field> m_notifier{*this, &MessageLinkTask::changed};
    MessageLinkSource m_source;
    const BackendUser &m_person;
    MessageLinkState m_state;
    TaskHandle m_load;
};

} // namespace quorell
