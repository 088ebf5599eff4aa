/*
 * Reads a thread's event list to find the user message behind a turn, and builds a local failure
 * message when that turn's worker was lost. The failure path picks the last suitable user event,
 * loads its turn's state, checks that the state belongs to the same thread, user and run, and only
 * then looks at how the turn ended. The retry helpers instead match events against a known failed
 * turn. They share the test for an agent's message carrying the user role, and nothing here keeps
 * state between calls.
 */
#include "services/streaming/ThreadEventHelpers.h"

#include "base/time/Iso8601.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/common/AnyCodable.h"
#include "models/turn/FailedTurnRetryIdentity.h"
#include "platform/net/TransportError.h"

#include <QtCore/QMap>

#include <variant>

namespace quorell {

namespace {

const QLatin1String eventHelpersMessageCreated("message.created");
const QLatin1String eventHelpersUserAuthor("user");
const QLatin1String eventHelpersAgentAuthor("agent");

// The payload's "role" is the text "user"; a number or flag never is.
bool hasUserPayloadRole(const ThreadsAPI::ThreadEvent &event)
{
    const auto role = event.payload.constFind(QStringLiteral("role"));
    if (role == event.payload.constEnd())
        return false;
    const auto *text = std::get_if<QString>(&role->value);
    return text && *text == QLatin1String("user");
}

// Written by the user, or by an agent in the user's name.
bool isUserMessageCreatedEvent(const ThreadsAPI::ThreadEvent &event)
{
    if (event.eventType != eventHelpersMessageCreated)
        return false;
    return event.authorType == eventHelpersUserAuthor
        || (event.authorType == eventHelpersAgentAuthor && hasUserPayloadRole(event));
}

// An agent writing in the user's name carries the user as its invoker.
std::optional<QString> userMessageEventUserId(const ThreadsAPI::ThreadEvent &event)
{
    // For an agent's event authorId is not used, since it would not name the user; the result is
    // empty when the relevant field is.
    return event.authorType == eventHelpersUserAuthor ? event.authorId.toOptional() : event.invokerUserId.toOptional();
}

// The server may leave the zone out (UTC) or write the offset without a colon;
// iso8601 reads the same date and time but wants the zone with one. Digits and
// ranges are left for it to check.
std::optional<QString> serverTimestampWithColonZone(const QString &text)
{
    const qsizetype timeStart = text.indexOf(u'T');
    if (timeStart < 0 || text.endsWith(u'Z'))
        return text;
    // Searches backwards and stops at the T, so the dashes of the date are not taken for an offset
    // sign.
    for (qsizetype at = text.size() - 1; at > timeStart; --at) {
        if (text.at(at) != u'+' && text.at(at) != u'-')
            continue;
        // Sign plus four digits makes 5 characters. "2024-05-01T10:00:00+0200" has its sign at 19
        // of 24 and becomes "...+02:00"; "+02:00" leaves 6 and is refused.
        if (text.size() - at != 5)
            return std::nullopt;
        return text.left(at + 3) + u':' + text.mid(at + 3);
    }
    return text + u'Z';
}

QMap<QString, AnyCodable> lostWorkerMetadata(const TurnStateSnapshot &snapshot, const QString &runKey)
{
    // turn_id comes from the loaded state and agent_run_id from the event's turn; the two can
    // differ when the state names a run or root turn other than itself.
    return {
        {QStringLiteral("is_local_failure"), AnyCodable{true}},
        {QStringLiteral("is_error"), AnyCodable{true}},
        {QStringLiteral("turn_id"), AnyCodable{snapshot.turnId}},
        {QStringLiteral("agent_run_id"), AnyCodable{runKey}},
        {QStringLiteral("invoker_user_id"), AnyCodable{snapshot.userId}},
        {QStringLiteral("error_code"), AnyCodable{QStringLiteral("worker_lost")}},
    };
}

} // namespace

QCoro::Task<std::optional<ChatMessage>> lostWorkerFailureMessage(QString threadId,
    QList<ThreadsAPI::ThreadEvent> events, TurnStateLoader loadTurnState)
{
    // Points into events, which is a by-value parameter held in the coroutine frame, so it stays
    // valid across the await below as long as events is not modified.
    const ThreadsAPI::ThreadEvent *latest = nullptr;
    // Walks from the back, so the last match in list order counts as the latest; creation times
    // are not compared. Events without a turn id or message id are passed over.
    for (auto event = events.crbegin(); event != events.crend(); ++event) {
        if (event->threadId == threadId && isUserMessageCreatedEvent(*event) && event->turnId && event->messageId) {
            latest = &*event;
            break;
        }
    }
    if (!latest)
        co_return std::nullopt;
    const std::optional<QString> userId = userMessageEventUserId(*latest);
    if (!userId)
        co_return std::nullopt;

    const QString runKey = *latest->turnId;
    const TurnStateSnapshot snapshot = co_await loadTurnState(runKey);
    // The run is named by agentRunId, else rootTurnId, else the turn itself. A state for turn t2
    // with root t1 and no agentRunId therefore matches an event whose turn id is t1.
    const QString snapshotRunKey = snapshot.agentRunId.value_or(snapshot.rootTurnId.value_or(snapshot.turnId));
    // Checked before the status, so a state that belongs elsewhere throws even if its turn did not
    // fail.
    if (snapshot.threadId != threadId || snapshot.userId != *userId || snapshotRunKey != runKey)
        throw net::TransportError(net::TransportError::Code::cannotParseResponse);

    if (snapshot.status != QLatin1String("failed") || snapshot.state.errorCode != QLatin1String("worker_lost"))
        co_return std::nullopt;

    // A finish time that does not read is not replaced by the update time.
    const std::optional<QString> endedAt = snapshot.finishedAt ? snapshot.finishedAt : snapshot.updatedAt;
    std::optional<QDateTime> createdAt = endedAt ? parseServerTimestamp(*endedAt) : std::nullopt;
    // Reached when neither time is present or the chosen one does not parse; the message then
    // takes the user event's own time.
    if (!createdAt)
        createdAt = latest->createdAt;

    // The id depends on the turn alone, so building the message again for the same turn gives the
    // same id.
    co_return ChatMessage{
        .id = QStringLiteral("failed-") + snapshot.turnId,
        .threadId = threadId,
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("The agent run failed. Please try again."),
        .metadata = lostWorkerMetadata(snapshot, runKey),
        .tokenUsage = std::nullopt,
        .createdAt = createdAt,
        .isEncrypted = false,
        .keyFingerprint = std::nullopt,
        .authorId = std::nullopt,
        .authorType = std::nullopt,
        .parentMessageId = std::nullopt,
    };
}

std::optional<QString> createdUserMessageId(const QList<ThreadsAPI::ThreadEvent> &events,
    const FailedTurnRetryIdentity &identity, const QString &userId)
{
    for (const ThreadsAPI::ThreadEvent &event : events) {
        // An agent's repost does not match, even with the user role. A matching event without a
        // message id is skipped and the search goes on.
        if (event.threadId == identity.threadId && event.eventType == eventHelpersMessageCreated
            && event.turnId.toOptional() == identity.sourceTurnId && event.authorType == eventHelpersUserAuthor
            && event.authorId.toOptional() == userId && event.messageId)
            return event.messageId.toOptional();
    }
    return std::nullopt;
}

// Unlike the search above, this needs neither a message id nor a particular user, so a match says
// nothing about whose request it was.
bool isAgentRepostOfRequest(const ThreadsAPI::ThreadEvent &event, const FailedTurnRetryIdentity &identity)
{
    return event.threadId == identity.threadId && event.eventType == eventHelpersMessageCreated
        && event.turnId.toOptional() == identity.sourceTurnId && event.authorType == eventHelpersAgentAuthor
        && hasUserPayloadRole(event);
}

std::optional<QDateTime> parseServerTimestamp(const QString &text)
{
    const std::optional<QString> withColonZone = serverTimestampWithColonZone(text);
    // With fractional seconds first, then without.
    return withColonZone ? iso8601::parse(*withColonZone) : std::nullopt;
}

} // namespace quorell
