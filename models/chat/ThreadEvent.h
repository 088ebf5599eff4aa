#pragma once

#include "models/common/AnyCodable.h"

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
// and the payload.
struct ThreadEvent
{
    qint64 id = 0;
    QString eventId{};
    QString threadId{};
    // Orders the events of one thread; paging continues after it.
    qint64 serverSequence = 0;
    // For example "message.created".
    QString eventType{};
    std::optional<QString> actorUserId{};
    std::optional<QString> authorId{};
    std::optional<QString> authorType{};
    std::optional<QString> invokerUserId{};
    std::optional<QString> turnId{};
    std::optional<QString> runId{};
    std::optional<QString> agentRunId{};
    std::optional<QString> messageId{};
    std::optional<QString> parentMessageId{};
    // The client's own ids, so a locally sent message meets its server copy.
    std::optional<QString> clientMessageId{};
    std::optional<QString> clientEventId{};
    std::optional<QString> visibilityScope{};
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
