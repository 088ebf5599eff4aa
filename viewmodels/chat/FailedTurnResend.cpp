/*
 * Finds the request behind a failed turn and decides whether it may be sent again, with the
 * callers supplying the loaders.
 */
#include "viewmodels/chat/FailedTurnResend.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"
#include "services/streaming/ThreadEventHelpers.h"

namespace quorell {

QString retrySourceFailedText()
{
    return QStringLiteral("Couldn't load the original request. Please try again.");
}

QString retryFreshnessFailedText()
{
    return QStringLiteral(
        "Couldn't check this thread for newer messages, so your message wasn't sent again. Try Again sends it.");
}

QString retrySendingAgainText()
{
    return QStringLiteral("Sending your message again.");
}

void throwInvalidRetryRequest()
{
    throw net::TransportError(net::TransportError::Code::cannotParseResponse);
}

// Parameters are taken by value so they live in the coroutine frame across the awaits.
QCoro::Task<QString> findRetrySourceRequestId(FailedTurnRetryIdentity identity, QString userId,
    ThreadEventPageLoader loadThreadEvents, std::function<bool()> isCurrent)
{
    // The request's event may lie several pages back; read them from the
    // start until the cursor stops moving.
    qint64 cursor = 0;
    for (;;) {
        if (!isCurrent())
            throw Cancelled();
        const ThreadsAPI::ThreadEventListResponse page = co_await loadThreadEvents(identity.threadId, cursor);
        if (const std::optional<QString> id = createdUserMessageId(page.events, identity, userId))
            co_return *id;
        // From cursor 0, a page answering 50 leads to a read after 50; if that answers 50 again,
        // the loop ends. A smaller answer ends it too, so the cursor only moves forward. The
        // page's events were searched before this test, so the last page counts.
        if (cursor >= page.nextAfterSequence)
            break;
        cursor = page.nextAfterSequence;
    }
    if (!identity.sourceMessageId)
        throwInvalidRetryRequest();
    co_return *identity.sourceMessageId;
}

bool isUsersReadableRetryRequest(const ChatMessage &message, const QString &id, const QString &threadId,
    const QString &userId)
{
    // Trimming serves only the blank test; the message itself is unchanged.
    return message.id == id && message.threadId == threadId && message.role == QLatin1String("user")
        && message.authorId == userId && message.isEncrypted != true && !message.content.trimmed().isEmpty();
}

QCoro::Task<bool> isNewestThreadMessage(NewestMessagesLoader loadMessages, QString threadId,
    std::optional<QString> newestId)
{
    const QList<ChatMessage> newest = co_await loadMessages(threadId, 1, std::nullopt);
    if (newest.isEmpty())
        co_return !newestId;
    // With no newestId this is false, since an empty optional equals no id.
    co_return newestId == newest.constLast().id;
}

} // namespace quorell
