#include "models/chat/ThreadEvent.h"

#include "base/json/Codec.h"
#include "base/json/Reader.h"

namespace quorell::ThreadsAPI {

// A thread's log repeats its id, a few types and its people's ids in every
// event: each is held once.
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
        .payload = r.required<QMap<QString, AnyCodable>>("payload"),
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
