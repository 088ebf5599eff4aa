#pragma once

#include "api/workspaceevents/WorkspaceEventsAPI.h"
#include "base/async/TaskGroup.h"
#include "models/chat/QueuedMessage.h"
#include "models/chat/VoiceDispatch.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <memory>

namespace quorell {

class ChatStreamingManager;
class StreamingSession;

// A thread's send queue: the messages written while a turn runs, started one
// turn after another. It keeps no state of its own: it works on the
// manager's queue records (queued messages, returned drafts, queue failures,
// voice dispatches, refused message ids) through the manager's setters and
// operations. The manager reaches it through its collaborators when a
// session leaves, when a turn's end was shown, and when a queued start is
// refused. Voice messages are transcribed through sendVoiceEvent and go on
// as text. Lives in memory only; main thread only.
class SendQueue final : public QObject
{
    Q_OBJECT

public:
    // Posts the uploaded recording of the thread as a "voice_note" event
    // for the given user.
    using SendVoiceEvent = std::function<QCoro::Task<WorkspaceEventsAPI::WorkspaceEventResponse>(QString threadId,
        QString audioFileId, QString firebaseUserID)>;

    struct Dependencies
    {
        ChatStreamingManager &manager;
        SendVoiceEvent sendVoiceEvent;
    };

    // What a voice message that went nowhere leaves on its thread.
    static QString voiceNotSentText();
    static QString voiceCouldNotBeSentText();

    explicit SendQueue(Dependencies dependencies, QObject *parent = nullptr);
    ~SendQueue() override;

    // --- the queue (SendQueue.cpp)

    // Appends the message, clears the thread's failure text and ends a turn
    // that only updates the thread's state, so the queue need not wait.
    void enqueueMessage(const QueuedMessage &message, const QString &threadId);
    // Starts the head of the queue unless the thread's session is sending.
    void sendNextQueuedMessage(const QString &threadId);
    // After the thread's turn ended or its start failed: the next message
    // goes after a completed, unstopped turn; otherwise the queue goes back
    // to the composer.
    void continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &session, const QString &threadId);
    // The end of the session's turn was shown: off screen, the idle session
    // is removed so that the queue goes on.
    void advanceQueueWhenOffscreen(const std::shared_ptr<StreamingSession> &session);
    void removeQueuedMessage(const QUuid &id, const QString &threadId);
    // Takes the message out and hands it back to the composer.
    void editQueuedMessage(const QUuid &id, const QString &threadId);
    // Supersedes the thread's voice dispatches and hands the queue back.
    void cancelQueuedMessages(const QString &threadId);
    // Appends the texts and attachments to the thread's returned draft; a
    // voice message leaves the "not sent" failure text instead.
    void returnQueuedMessagesAsDraft(const QList<QueuedMessage> &messages, const QString &threadId);
    // A message waits, or a voice dispatch of the thread is not superseded.
    bool hasPendingOutgoing(const QString &threadId) const;
    void noteVoiceMessageNotSent(const QString &threadId);

    // --- a start refused while a turn runs (SendQueueRefusedStart.cpp)

    // Puts the message back first, looks for the running turn and follows
    // it; without one the message is sent again, twice at most.
    QCoro::Task<void> requeueRefusedStart(QueuedMessage message, std::shared_ptr<StreamingSession> session,
        QString threadId);

    // --- voice messages (SendQueueVoice.cpp)

    // Transcribes the voice message and puts its transcript first in the
    // queue, or into the composer once the dispatch was superseded.
    QCoro::Task<void> dispatchVoiceMessage(QueuedMessage message, QString audioFileId, QString threadId,
        VoiceDispatch dispatch);

private:
    // Removes and returns the thread's whole queue.
    QList<QueuedMessage> takeQueue(const QString &threadId);
    void removeFromQueue(const QUuid &id, const QString &threadId);
    void putFirst(const QueuedMessage &message, const QString &threadId);
    void setQueueFailure(const QString &threadId, const QString &text);
    // Registers the dispatch and starts it after this call.
    void startVoiceDispatch(const QueuedMessage &message, const QString &audioFileId, const QString &threadId);

    ChatStreamingManager &m_manager;
    SendVoiceEvent m_sendVoiceEvent;
    // Threads whose session is being removed so that a refused start can
    // follow the running turn: that removal must not hand the queue back.
    QSet<QString> m_heldQueues;
    // Deferred steps; they end with the queue.
    TaskGroup m_tasks;
};

} // namespace quorell
