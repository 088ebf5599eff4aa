#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

// Readings of a thread's server-side events for the chat view and the activity
// page: the failure a lost worker left behind, and the user message a failed
// turn answered, for a retry. Every comparison is exact (case-sensitive, no
// trimming).
namespace quorell {

struct ChatMessage;
struct FailedTurnRetryIdentity;
struct TurnStateSnapshot;
namespace ThreadsAPI {
struct ThreadEvent;
}

// Loads the state of one turn by its id; may throw.
using TurnStateLoader = std::function<QCoro::Task<TurnStateSnapshot>(QString turnId)>;

// The local failure message ("failed-" + turn id) for the thread's latest user
// message event when its turn failed with "worker_lost"; nothing when that
// event has no user or its turn ended otherwise. Throws the loader's errors
// unchanged, and net::TransportError cannotParseResponse when the loaded state
// belongs to another thread, user or run.
QCoro::Task<std::optional<ChatMessage>> lostWorkerFailureMessage(QString threadId,
    QList<ThreadsAPI::ThreadEvent> events, TurnStateLoader loadTurnState);

// The message id of the first "message.created" event, in list order, that
// userId wrote in the identity's thread for its source turn.
std::optional<QString> createdUserMessageId(const QList<ThreadsAPI::ThreadEvent> &events,
    const FailedTurnRetryIdentity &identity, const QString &userId);

// An agent posted the failed turn's request again: a "message.created" event
// of the identity's thread and source turn that an agent wrote with payload
// role "user" (the text, nothing else).
bool isAgentRepostOfRequest(const ThreadsAPI::ThreadEvent &event, const FailedTurnRetryIdentity &identity);

// A server time stamp: YYYY-MM-DDTHH:MM:SS, optionally with a fraction,
// followed by "Z", an offset without a colon (+HHMM) or nothing (UTC). An
// offset written with a colon does not parse.
std::optional<QDateTime> parseServerTimestamp(const QString &text);

} // namespace quorell
