#pragma once

#include "models/common/AnyCodable.h"
#include "models/common/SharedOptional.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace ThreadsAPI {

// One entry of a thread's server-side event log. Read only; identified by
// `id`. The chat data service and the timeline interpret the type, the ids
// and the payload. Its optional texts are SharedOptional: a long thread's
// screen keeps thousands of events, most of those texts absent and the rest
// named again and again (keptThreadEvents).
struct ThreadEvent
{
    qint64 id = 0;
    QString eventId{};
    QString threadId{};
    // Orders the events of one thread; paging continues after it.
    qint64 serverSequence = 0;
    // For example "message.created".
    QString eventType{};
    SharedOptional<QString> actorUserId{};
    SharedOptional<QString> authorId{};
    SharedOptional<QString> authorType{};
    SharedOptional<QString> invokerUserId{};
    SharedOptional<QString> turnId{};
    SharedOptional<QString> runId{};
    SharedOptional<QString> agentRunId{};
    SharedOptional<QString> messageId{};
    SharedOptional<QString> parentMessageId{};
    // The client's own ids, so a locally sent message meets its server copy.
    SharedOptional<QString> clientMessageId{};
    SharedOptional<QString> clientEventId{};
    SharedOptional<QString> visibilityScope{};
    // Required, though it may be empty.
    QMap<QString, AnyCodable> payload{};
    std::optional<QMap<QString, AnyCodable>> debugRef{};
    std::optional<QDateTime> createdAt{};

    static ThreadEvent fromJson(const json::Reader &r);
    friend bool operator==(const ThreadEvent &, const ThreadEvent &) = default;
};

// One page of thread events.
struct ThreadEventListResponse
{
    QList<ThreadEvent> events{};
    // The cursor of the next page read.
    qint64 nextAfterSequence = 0;

    static ThreadEventListResponse fromJson(const json::Reader &r);
};

} // namespace ThreadsAPI

} // namespace quorell
