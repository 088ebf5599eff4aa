#pragma once

#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"
#include "models/turn/FailedTurnRetryIdentity.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

// What sending a failed turn's request again shares between the thread
// screen and the Activity page: finding the user's own request, checking it
// may be sent again, checking nothing was said since, and the texts shown.
namespace quorell {

// Shown when the request cannot be found, read or is not the user's.
QString retrySourceFailedText();
// Shown when a resend after a move could not check for newer messages.
QString retryFreshnessFailedText();
// Announced when a resend after a move goes out.
QString retrySendingAgainText();

// A request that is missing or not the user's: an unreadable reply, for the
// analytics category; its text is never shown.
[[noreturn]] void throwInvalidRetryRequest();

using ThreadEventPageLoader =
    std::function<QCoro::Task<ThreadsAPI::ThreadEventListResponse>(QString threadId, qint64 afterSequence)>;
using NewestMessagesLoader =
    std::function<QCoro::Task<QList<ChatMessage>>(QString threadId, int limit, std::optional<QString> before)>;

// The id of the message userId wrote to start the identity's source turn,
// read page by page from the start of the thread's events until the cursor
// stops moving, else the identity's sourceMessageId. isCurrent is asked
// before each page: false throws Cancelled. Throws the loader's errors, and
// throwInvalidRetryRequest's when there is no id.
QCoro::Task<QString> findRetrySourceRequestId(FailedTurnRetryIdentity identity, QString userId,
    ThreadEventPageLoader loadThreadEvents, std::function<bool()> isCurrent);

// The message is the one asked for, in the thread, written by userId as the
// user, readable and not blank: only such a request is sent again.
bool isUsersReadableRetryRequest(const ChatMessage &message, const QString &id, const QString &threadId,
    const QString &userId);

// Whether the thread's newest message is newestId (none: the thread holds no
// message). Throws what the load threw.
QCoro::Task<bool> isNewestThreadMessage(NewestMessagesLoader loadMessages, QString threadId,
    std::optional<QString> newestId);

} // namespace quorell
