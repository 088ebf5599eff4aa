#pragma once

#include "base/async/Cancellation.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/SentStamp.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnReplies.h"
#include "services/cache/KeyedFreshRequestCache.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class EncryptionService;
class SignedInAccount;
struct StartTurnResponse;
struct TurnStateSnapshot;
namespace TurnsAPI {
struct StartTurnRequest;
struct SteeredTurnRequest;
} // namespace TurnsAPI

// The one road to a thread's conversation on the backend: its messages (a
// page, all of them, or one), active turns, thread events and turn activity;
// the user's own messages; agent turns and steered turns. Sealed message text
// is opened here with the account key, so callers get readable messages; a
// message that does not open keeps its sealed text and isEncrypted (the views
// never show that text).
//
// Many operations may be in flight at once. Identical page, active-turn,
// thread-event and activity reads share one request while it runs, and keep
// nothing once it has finished; a successful post cancels the thread's reads
// in flight, whose callers then get Cancelled. Every read is bound to the
// signed-in user it was made for, every write to the user the caller names
// (captured when the person acted), so a request never goes out as another
// account. Each account's session makes one. Main thread only.
class ChatService
{
public:
    // The wyrle draft a send from the thread is to clear, if any.
    using PendingWyrleClear = std::function<std::optional<DraftsAPI::SentStamp::WyrleClear>(const QString &threadId)>;

    struct Dependencies
    {
        APIClient &api;
        // Opens sealed texts with the account key (or its injected lookup).
        EncryptionService &encryption;
        // Stamps the "client_now" of a draft clear; the caches' clock.
        Clock &clock;
        // Who is signed in, asked at each call.
        const SignedInAccount &signedIn;
        // The draft store's pending wyrle draft clear of a thread; none until
        // the draft store is wired in.
        PendingWyrleClear pendingWyrleClear = [](const QString &) {
            return std::optional<DraftsAPI::SentStamp::WyrleClear>();
        };
    };

    explicit ChatService(Dependencies dependencies);
    ChatService(const ChatService &) = delete;
    ChatService &operator=(const ChatService &) = delete;
    // Cancels the reads in flight; their callers get Cancelled.
    virtual ~ChatService();

    // --- overridable, for the screens' tests

    // Cancels the thread's active-turn, thread-event and activity reads (not
    // the all-threads active turns, not the message pages).
    virtual void invalidateCaches(const QString &threadId);
    // One page of the thread's messages, newest "limit" before the cursor,
    // for the signed-in user; an equal read in flight is joined.
    virtual QCoro::Task<QList<ChatMessage>> loadMessages(QString threadId, qint64 limit, std::optional<QString> before,
        CancellationToken token = {});
    // Every message of the thread, strictly read and opened, while
    // firebaseUserId stays signed in; fails on any message that does not
    // open, and with Cancelled at the next message once token fires.
    virtual QCoro::Task<QList<ChatMessage>> loadAllMessages(QString threadId, QString firebaseUserId,
        CancellationToken token = {});
    // The uncached page read behind loadMessages; bad elements are dropped.
    virtual QCoro::Task<QList<ChatMessage>> fetchMessages(QString threadId, qint64 limit, std::optional<QString> before,
        QString firebaseUserId, CancellationToken token = {});
    // One message, for expectedUserId.
    virtual QCoro::Task<ChatMessage> loadMessage(QString messageId, QString expectedUserId,
        CancellationToken token = {});
    // Posts the user's message as expectedUserId, with the thread's pending
    // wyrle draft clear; on success the thread's reads in flight are
    // cancelled, then the posted message is returned (opened when it can be).
    virtual QCoro::Task<ChatMessage> postUserMessage(QString threadId, QString content,
        std::optional<QString> parentMessageId, QStringList fileAttachmentIds, QString expectedUserId,
        CancellationToken token = {});
    // The running turns of one thread, or of all without a thread id.
    virtual QCoro::Task<TurnsAPI::ActiveTurnListResponse> loadActiveTurns(std::optional<QString> threadId,
        CancellationToken token = {});
    virtual QCoro::Task<ThreadsAPI::ThreadEventListResponse> loadThreadEvents(QString threadId, qint64 afterSequence,
        CancellationToken token = {});
    virtual QCoro::Task<TurnsAPI::ThreadActivityListResponse> loadThreadActivity(QString threadId, qint64 afterId,
        CancellationToken token = {});

    // --- the uncached reads and the turn starts

    // Cancels the thread's message pages in flight, then its other reads
    // (invalidateCaches).
    void invalidateThreadReads(const QString &threadId);

    QCoro::Task<TurnsAPI::ActiveTurnListResponse> fetchActiveTurns(std::optional<QString> threadId,
        QString firebaseUserId, CancellationToken token = {});
    QCoro::Task<ThreadsAPI::ThreadEventListResponse> fetchThreadEvents(QString threadId, qint64 afterSequence,
        QString firebaseUserId, CancellationToken token = {});
    QCoro::Task<TurnsAPI::ThreadActivityListResponse> fetchThreadActivity(QString threadId, qint64 afterId,
        QString firebaseUserId, CancellationToken token = {});
    // POST "/chat/turns" as expectedUserId, the request sent unchanged; the
    // idempotency key goes out trimmed, and only when anything is left of it.
    QCoro::Task<StartTurnResponse> startTurn(TurnsAPI::StartTurnRequest request, std::optional<QString> idempotencyKey,
        QUuid traceId, QString expectedUserId, CancellationToken token = {});
    QCoro::Task<StartTurnResponse> startSteeredTurn(TurnsAPI::SteeredTurnRequest request,
        std::optional<QString> idempotencyKey, QUuid traceId, QString expectedUserId, CancellationToken token = {});
    // Stops one turn as this device ("mac"), for whoever is signed in; the
    // turn's state after that. The streaming manager's stop and the fan-out
    // status screen's stop of one agent both go through here.
    QCoro::Task<TurnStateSnapshot> cancelTurn(QString turnId, std::optional<QString> expectedUserId,
        CancellationToken token = {});

private:
    // Keys tell an absent optional from every present value, "" included.
    struct MessageListKey
    {
        QString firebaseUserId;
        QString threadId;
        qint64 limit = 0;
        std::optional<QString> before;

        friend bool operator==(const MessageListKey &, const MessageListKey &) = default;
        friend size_t qHash(const MessageListKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.firebaseUserId, key.threadId, key.limit, key.before.has_value(),
                key.before.value_or(QString()));
        }
    };
    struct ActiveTurnReadKey
    {
        QString firebaseUserId;
        // Absent: the running turns of all threads.
        std::optional<QString> threadId;

        friend bool operator==(const ActiveTurnReadKey &, const ActiveTurnReadKey &) = default;
        friend size_t qHash(const ActiveTurnReadKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.firebaseUserId, key.threadId.has_value(), key.threadId.value_or(QString()));
        }
    };
    struct TimelineReadKey
    {
        QString firebaseUserId;
        std::optional<QString> threadId;
        // The after-sequence of thread events, the after-id of activity.
        qint64 cursor = 0;

        friend bool operator==(const TimelineReadKey &, const TimelineReadKey &) = default;
        friend size_t qHash(const TimelineReadKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.firebaseUserId, key.threadId.has_value(), key.threadId.value_or(QString()),
                key.cursor);
        }
    };

    // noAuthToken unless firebaseUserId is the one signed in.
    void requireSignedIn(const QString &firebaseUserId) const;
    // The draft clear a post to the thread carries, stamped now.
    std::optional<DraftsAPI::SentStamp::Fields::Clear> wyrleDraftClear(const QString &threadId) const;
    // The message with its text opened, or the failure to open it.
    QCoro::Task<ChatMessage> opened(ChatMessage message);
    // The message opened; one that does not open is noted (failureNote, its
    // id and why) and kept as received.
    QCoro::Task<ChatMessage> openedOrKept(ChatMessage message, QString failureNote);

    Dependencies m_deps;
    KeyedFreshRequestCache<MessageListKey, QList<ChatMessage>> m_messageListCache;
    KeyedFreshRequestCache<ActiveTurnReadKey, TurnsAPI::ActiveTurnListResponse> m_activeTurnCache;
    KeyedFreshRequestCache<TimelineReadKey, ThreadsAPI::ThreadEventListResponse> m_threadEventCache;
    KeyedFreshRequestCache<TimelineReadKey, TurnsAPI::ThreadActivityListResponse> m_threadActivityCache;
    // Expires first when the service goes; loaders and resumed work hold it weakly.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
