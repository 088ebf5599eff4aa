/*
 * Reads and posts a thread's messages, opens their sealed text, and starts or stops agent turns.
 * The load methods for pages, turns, events and activity put the signed-in user into a key and go
 * through chatJoinedRead, which calls the matching fetch method when no equal read is running.
 * Message text then passes through opened, which fails on a bad message, or openedOrKept, which
 * tolerates it. Work that needs the service after a wait holds m_lifetime weakly, because the
 * service can be destroyed while a coroutine is suspended.
 */
#include "services/chat/ChatService.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/messages/CreateMessageRequest.h"
#include "api/messages/MessagesAPI.h"
#include "api/threads/ThreadsAPI.h"
#include "api/turns/TurnsAPI.h"
#include "base/async/Cancelled.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnRequests.h"
#include "models/chat/TurnStateSnapshot.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/time/Clock.h"
#include "platform/logging/LoggingCategory.h"
#include "services/auth/SignedInAccount.h"
#include "services/cache/Freshness.h"
#include "services/encryption/EncryptionService.h"

#include <QtCore/QByteArray>

#include <exception>
#include <limits>
#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcChat, "chat")

void chatNote(const QString &line)
{
    qCInfo(lcChat).noquote() << line;
}

// Cancelled once the service is gone: for code that resumes after a wait.
void throwIfGone(const std::weak_ptr<const bool> &lifetime)
{
    if (lifetime.expired())
        throw Cancelled();
}

// A read through its cache: an equal read in flight is joined, nothing
// finished is served again. The loader runs later, and only while the
// service still exists.
template <typename Key, typename Value, typename Fetch>
QCoro::Task<FreshValue<Value>> chatJoinedRead(KeyedFreshRequestCache<Key, Value> &cache, Key key,
    const std::shared_ptr<const bool> &lifetime, Fetch fetch, CancellationToken token)
{
    // The lifetime is held weakly so that a waiting loader does not keep it from expiring. The
    // callers' fetch lambdas capture a raw this, so the check has to come before fetch is called.
    auto loader = [alive = std::weak_ptr<const bool>(lifetime), fetch = std::move(fetch)](CancellationToken loadToken) {
        throwIfGone(alive);
        return fetch(std::move(loadToken));
    };
    return cache.value(std::move(key), Freshness{}, std::move(loader), std::move(token));
}

} // namespace

// m_deps is declared before the caches and so is initialised first; each cache can then take its
// clock from it, the parameter having been moved from.
ChatService::ChatService(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_messageListCache(m_deps.clock)
    , m_activeTurnCache(m_deps.clock)
    , m_threadEventCache(m_deps.clock)
    , m_threadActivityCache(m_deps.clock)
{
}

ChatService::~ChatService() = default;

void ChatService::requireSignedIn(const QString &firebaseUserId) const
{
    // Asked afresh at each call, which is why loadAllMessages can use it both before its request
    // and after its last wait.
    if (m_deps.signedIn.currentFirebaseUserID() != firebaseUserId)
        throw APIError(apierror::NoAuthToken{});
}

void ChatService::invalidateCaches(const QString &threadId)
{
    // Works for both key types because only the thread is compared: reads of "t1" after 5 and
    // after 9 both match. An absent thread id is unequal to every string, so the all-threads read
    // is not matched.
    const auto ofThread = [&threadId](const auto &key) { return key.threadId == threadId; };
    m_activeTurnCache.invalidateMatching(ofThread);
    m_threadEventCache.invalidateMatching(ofThread);
    m_threadActivityCache.invalidateMatching(ofThread);
}

void ChatService::invalidateThreadReads(const QString &threadId)
{
    // Limit and cursor are not compared, so a page of 50 and a page of 100 from the same thread
    // are both dropped.
    m_messageListCache.invalidateMatching([&threadId](const MessageListKey &key) { return key.threadId == threadId; });
    invalidateCaches(threadId);
}

QCoro::Task<QList<ChatMessage>> ChatService::loadMessages(QString threadId, qint64 limit, std::optional<QString> before,
    CancellationToken token)
{
    // The user is fixed here, before any wait, and the request later uses the key's user, so an
    // account switch in between cannot change whom the read is for.
    MessageListKey key{m_deps.signedIn.requireFirebaseUserID(), std::move(threadId), limit, std::move(before)};
    // The lambda needs its own copy of the key, since the original is moved into the cache call
    // below.
    auto fetch = [this, key](CancellationToken loadToken) {
        return fetchMessages(key.threadId, key.limit, key.before, key.firebaseUserId, std::move(loadToken));
    };
    auto fetched =
        co_await chatJoinedRead(m_messageListCache, std::move(key), m_lifetime, std::move(fetch), std::move(token));
    co_return std::move(fetched.value);
}

QCoro::Task<TurnsAPI::ActiveTurnListResponse> ChatService::loadActiveTurns(std::optional<QString> threadId,
    CancellationToken token)
{
    ActiveTurnReadKey key{m_deps.signedIn.requireFirebaseUserID(), std::move(threadId)};
    auto fetch = [this, key](CancellationToken loadToken) {
        return fetchActiveTurns(key.threadId, key.firebaseUserId, std::move(loadToken));
    };
    auto fetched =
        co_await chatJoinedRead(m_activeTurnCache, std::move(key), m_lifetime, std::move(fetch), std::move(token));
    co_return std::move(fetched.value);
}

QCoro::Task<ThreadsAPI::ThreadEventListResponse> ChatService::loadThreadEvents(QString threadId, qint64 afterSequence,
    CancellationToken token)
{
    TimelineReadKey key;
    key.firebaseUserId = m_deps.signedIn.requireFirebaseUserID();
    key.threadId = threadId;
    // Part of the key, so a read after sequence 5 never joins one after 9, whose reply would cover
    // a different range.
    key.cursor = afterSequence;
    // threadId is captured beside the key because key.threadId is optional while the fetch takes a
    // plain string.
    auto fetch = [this, threadId, key](CancellationToken loadToken) {
        return fetchThreadEvents(threadId, key.cursor, key.firebaseUserId, std::move(loadToken));
    };
    auto fetched =
        co_await chatJoinedRead(m_threadEventCache, std::move(key), m_lifetime, std::move(fetch), std::move(token));
    co_return std::move(fetched.value);
}

QCoro::Task<TurnsAPI::ThreadActivityListResponse> ChatService::loadThreadActivity(QString threadId, qint64 afterId,
    CancellationToken token)
{
    // The same key type as thread events but in a separate cache, so equal numbers in the two
    // kinds of cursor cannot collide.
    TimelineReadKey key;
    key.firebaseUserId = m_deps.signedIn.requireFirebaseUserID();
    key.threadId = threadId;
    key.cursor = afterId;
    auto fetch = [this, threadId, key](CancellationToken loadToken) {
        return fetchThreadActivity(threadId, key.cursor, key.firebaseUserId, std::move(loadToken));
    };
    auto fetched =
        co_await chatJoinedRead(m_threadActivityCache, std::move(key), m_lifetime, std::move(fetch), std::move(token));
    co_return std::move(fetched.value);
}

// Bypasses the cache: two equal calls make two requests. Nothing of the service is used after the
// wait, so no lifetime check is needed, unlike in fetchMessages.
QCoro::Task<TurnsAPI::ActiveTurnListResponse> ChatService::fetchActiveTurns(std::optional<QString> threadId,
    QString firebaseUserId, CancellationToken token)
{
    co_return co_await TurnsAPI::fetchActiveTurns(std::move(threadId), std::move(firebaseUserId), m_deps.api,
        std::move(token));
}

QCoro::Task<ThreadsAPI::ThreadEventListResponse> ChatService::fetchThreadEvents(QString threadId, qint64 afterSequence,
    QString firebaseUserId, CancellationToken token)
{
    co_return co_await ThreadsAPI::fetchThreadEvents(std::move(threadId), afterSequence, std::move(firebaseUserId),
        m_deps.api, std::move(token));
}

QCoro::Task<TurnsAPI::ThreadActivityListResponse> ChatService::fetchThreadActivity(QString threadId, qint64 afterId,
    QString firebaseUserId, CancellationToken token)
{
    co_return co_await TurnsAPI::fetchThreadActivity(std::move(threadId), afterId, std::move(firebaseUserId),
        m_deps.api, std::move(token));
}

QCoro::Task<StartTurnResponse> ChatService::startTurn(TurnsAPI::StartTurnRequest request,
    std::optional<QString> idempotencyKey, QUuid traceId, QString expectedUserId, CancellationToken token)
{
    // StartErrorDetail::read is passed here, where AgentRunMessages passes ignored for a late
    // message.
    co_return co_await TurnsAPI::startTurn(std::move(request), std::move(idempotencyKey), traceId,
        std::move(expectedUserId), TurnsAPI::StartErrorDetail::read, m_deps.api, std::move(token));
}

QCoro::Task<StartTurnResponse> ChatService::startSteeredTurn(TurnsAPI::SteeredTurnRequest request,
    std::optional<QString> idempotencyKey, QUuid traceId, QString expectedUserId, CancellationToken token)
{
    co_return co_await TurnsAPI::startSteeredTurn(std::move(request), std::move(idempotencyKey), traceId,
        std::move(expectedUserId), m_deps.api, std::move(token));
}

QCoro::Task<TurnStateSnapshot> ChatService::cancelTurn(QString turnId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    co_return co_await TurnsAPI::cancelTurn(std::move(turnId), DevicePlatform::mac, std::move(expectedUserId),
        m_deps.api, std::move(token));
}

QCoro::Task<QList<ChatMessage>> ChatService::fetchMessages(QString threadId, qint64 limit,
    std::optional<QString> before, QString firebaseUserId, CancellationToken token)
{
    // Copied before the first wait, because m_lifetime itself cannot be read once the service is
    // gone.
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    chatNote(QStringLiteral("💬 Loading messages for thread: ") + threadId);
    QList<ChatMessage> messages = co_await guarded(lifetime,
        MessagesAPI::listMessages(threadId, limit, before, APIDecodeMode::resilientArray, firebaseUserId, m_deps.api,
            std::move(token)));
    const QString failureNote = QStringLiteral("⚠️ Failed to decrypt message ");
    // Messages are opened one after another and in place, so order and count stay as decoded: of
    // 20 messages with 2 that do not open, 20 are returned, those 2 still sealed. A cancellation
    // ends the loop instead.
    for (ChatMessage &message : messages) {
        message = co_await guarded(lifetime, openedOrKept(std::move(message), failureNote));
    }
    chatNote(QStringLiteral("✅ Loaded %1 messages").arg(messages.size()));
    co_return messages;
}

QCoro::Task<QList<ChatMessage>> ChatService::loadAllMessages(QString threadId, QString firebaseUserId,
    CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    // Fails before any request is made when the caller's user is not the one signed in.
    requireSignedIn(firebaseUserId);
    // The largest limit and no cursor ask for the whole thread in one call. With strictArray here
    // and opened below, one bad message fails the whole list, where fetchMessages would return a
    // partial or sealed result. The token is copied, not moved, because the loop still needs it.
    QList<ChatMessage> messages = co_await guarded(lifetime,
        MessagesAPI::listMessages(threadId, std::numeric_limits<qint64>::max(), std::nullopt,
            APIDecodeMode::strictArray, firebaseUserId, m_deps.api, token));
    for (ChatMessage &message : messages) {
        // Opening a message takes no token, so this check is what lets a cancellation stop a long
        // list between messages.
        token.throwIfCancelled();
        message = co_await guarded(lifetime, opened(std::move(message)));
    }
    // Signed out or switched while the messages were opened: they are not
    // this user's to hand out.
    requireSignedIn(firebaseUserId);
    co_return messages;
}

QCoro::Task<ChatMessage> ChatService::loadMessage(QString messageId, QString expectedUserId, CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    chatNote(QStringLiteral("💬 Loading message by id: ") + messageId);
    ChatMessage message =
        co_await guarded(lifetime, MessagesAPI::fetchMessage(messageId, expectedUserId, m_deps.api, std::move(token)));
    const QString failureNote = QStringLiteral("⚠️ Failed to decrypt message ");
    // Only the result is passed on after this wait, and openedOrKept resumes on its own copies, so
    // no member is read afterwards.
    co_return co_await openedOrKept(std::move(message), failureNote);
}

std::optional<DraftsAPI::SentStamp::Fields::Clear> ChatService::wyrleDraftClear(const QString &threadId) const
{
    const std::optional<DraftsAPI::SentStamp::WyrleClear> pending = m_deps.pendingWyrleClear(threadId);
    // No pending clear leaves the request's field unset, which is also what the default
    // pendingWyrleClear leads to.
    if (!pending)
        return std::nullopt;
    // typedAt comes from the pending clear and clientNow from the clock at this moment; both go
    // through draftTimeText and so share one format.
    return DraftsAPI::SentStamp::Fields::Clear{.wyrleId = pending->wyrleId,
        .typedAt = DraftsAPI::draftTimeText(pending->typedAt),
        .clientNow = DraftsAPI::draftTimeText(m_deps.clock.now())};
}

QCoro::Task<ChatMessage> ChatService::postUserMessage(QString threadId, QString content,
    std::optional<QString> parentMessageId, QStringList fileAttachmentIds, QString expectedUserId,
    CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    MessagesAPI::CreateMessageRequest body =
        MessagesAPI::CreateMessageRequest::userMessage(content, parentMessageId, fileAttachmentIds);
    // Taken before the post is sent, so the request carries the clear as it stood then; a draft
    // changed during the wait is not reflected.
    body.clearWyrleDraft = wyrleDraftClear(threadId);
    // A failed post throws here, which leaves the thread's reads in flight running. The guard
    // matters because the invalidation that follows uses the caches, which go with the service.
    ChatMessage posted = co_await guarded(lifetime,
        MessagesAPI::createMessage(threadId, std::move(body), expectedUserId, m_deps.api, std::move(token)));
    // Reads begun before the post would miss it.
    invalidateThreadReads(threadId);
    const QString failureNote = QStringLiteral("⚠️ Failed to decrypt posted message ");
    // The post has already succeeded, so a message that does not open is returned sealed; throwing
    // would make a sent message look unsent and invite a second send.
    co_return co_await openedOrKept(std::move(posted), failureNote);
}

QCoro::Task<ChatMessage> ChatService::opened(ChatMessage message)
{
    // Only a flag equal to true leads to decryption. Since success sets it to false, passing an
    // opened message through again returns it unchanged.
    if (message.isEncrypted != true)
        co_return message;
    const QByteArray noAssociatedData;
    QString text = co_await m_deps.encryption.decryptString(message.content, noAssociatedData);
    // Text and flag change together, and only after decryptString has succeeded, so sealed text is
    // never marked as readable.
    message.content = std::move(text);
    message.isEncrypted = false;
    co_return message;
}

QCoro::Task<ChatMessage> ChatService::openedOrKept(ChatMessage message, QString failureNote)
{
    std::exception_ptr failure;
    try {
        // A copy goes in, so the message as received is still here to return when opening fails.
        co_return co_await opened(message);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancellation says nothing about the message. Swallowing it would let fetchMessages carry on
    // with the rest of a list nobody waits for, so it goes on to the caller.
    if (isCancellationError(failure))
        std::rethrow_exception(failure);
    chatNote(failureNote + message.id + QStringLiteral(": ") + errorMessage(failure));
    co_return message;
}

} // namespace quorell
