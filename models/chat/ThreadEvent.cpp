#include "models/chat/ThreadEvent.h"

#include "base/json/Codec.h"
#include "base/json/Reader.h"

#include <array>
#include <utility>
#include <variant>

namespace quorell::ThreadsAPI {

namespace {

// The payload of one text member ({"role": "user"}), the same as one read
// shortly before on this thread: that one, whose storage it then shares. A
// log repeats a few such payloads in every message event; each thread keeps
// its own, so that no thread counts references to another's.
QMap<QString, AnyCodable> repeatedPayload(QMap<QString, AnyCodable> payload)
{
    if (payload.size() != 1 || !std::holds_alternative<QString>(std::as_const(payload).first().value))
        return payload;
    thread_local std::array<QMap<QString, AnyCodable>, 4> seen;
    thread_local std::size_t nextReplaced = 0;
    const QString &key = payload.firstKey();
    const QString &text = std::get<QString>(std::as_const(payload).first().value);
    for (const QMap<QString, AnyCodable> &kept : seen) {
        if (kept.size() != 1 || kept.firstKey() != key)
            continue;
        if (const QString *keptText = std::get_if<QString>(&kept.first().value); keptText && *keptText == text)
            return kept;
    }
    seen[nextReplaced] = payload;
    nextReplaced = (nextReplaced + 1) % seen.size();
    return payload;
}

} // namespace

// A thread's log repeats its id, a few types, its people's ids and a few
// payloads in every event: each is held once.
ThreadEvent ThreadEvent::fromJson(const json::Reader &r)
{
    return ThreadEvent{
        .id = r.required<qint64>("id"),
        .eventId = r.required<QString>("event_id"),
        .threadId = r.required<QString, json::RepeatedText>("thread_id"),
        .serverSequence = r.required<qint64>("server_sequence"),
        .eventType = r.required<QString, json::RepeatedText>("event_type"),
        .actorUserId = r.optional<QString, json::RepeatedText>("actor_user_id"),
        .authorId = r.optional<QString, json::RepeatedText>("author_id"),
        .authorType = r.optional<QString, json::RepeatedText>("author_type"),
        .invokerUserId = r.optional<QString>("invoker_user_id"),
        .turnId = r.optional<QString>("turn_id"),
        .runId = r.optional<QString>("run_id"),
        .agentRunId = r.optional<QString>("agent_run_id"),
        .messageId = r.optional<QString>("message_id"),
        .parentMessageId = r.optional<QString>("parent_message_id"),
        .clientMessageId = r.optional<QString>("client_message_id"),
        .clientEventId = r.optional<QString>("client_event_id"),
        .visibilityScope = r.optional<QString>("visibility_scope"),
        .payload = repeatedPayload(r.required<QMap<QString, AnyCodable>>("payload")),
        .debugRef = r.optional<QMap<QString, AnyCodable>>("debug_ref"),
        .createdAt = r.optional<QDateTime>("created_at"),
    };
}

ThreadEventListResponse ThreadEventListResponse::fromJson(const json::Reader &r)
{
    return ThreadEventListResponse{
        .events = r.required<QList<ThreadEvent>>("events"),
        .nextAfterSequence = r.required<qint64>("next_after_sequence"),
    };
}

} // namespace quorell::ThreadsAPI
