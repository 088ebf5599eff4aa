/*
 * Turns short literal specs into the thread events that the mapper tests feed in. A test fills an
 * EventSpec by field name, and threadEvent converts it, with payload reading the JSON and
 * optionalText the fields that may be missing. The spec keeps bare pointers, so its texts must
 * outlive the conversion, as string literals do.
 */
#pragma once

// Small thread events for the backend mapper tests, payloads written as JSON.

#include "models/chat/ThreadEvent.h"
#include "models/common/EventPayload.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonObject>

#include <optional>

namespace quorell::test {

inline EventPayload payload(const char *json)
{
    const QJsonObject members = object(json);
    EventPayload result;
    for (auto it = members.begin(); it != members.end(); ++it)
        result.insert(it.key(), AnyCodable::fromJson(it.value()));
    return result;
}

// Null gives an absent value, while a blank text stays present, so a test can tell a missing field
// from a blank one.
inline std::optional<QString> optionalText(const char *text)
{
    return text ? std::optional(u8(text)) : std::nullopt;
}

// The fields of a thread event that the mapper reads; null texts are absent.
struct EventSpec
{
    qint64 id{0};
    qint64 sequence{0};
    const char *type{""};
    const char *payload{"{}"};
    const char *turnId{nullptr};
    const char *messageId{nullptr};
    const char *eventId{""};
    const char *clientEventId{nullptr};
    const char *runId{nullptr};
    const char *agentRunId{nullptr};
    const char *authorId{nullptr};
};

// The thread id is fixed; a test that needs another thread has to set it on the result.
inline ThreadsAPI::ThreadEvent threadEvent(const EventSpec &spec)
{
    ThreadsAPI::ThreadEvent event;
    event.id = spec.id;
    event.eventId = u8(spec.eventId);
    event.threadId = QStringLiteral("thread-1");
    event.serverSequence = spec.sequence;
    event.eventType = u8(spec.type);
    event.turnId = optionalText(spec.turnId);
    event.messageId = optionalText(spec.messageId);
    event.clientEventId = optionalText(spec.clientEventId);
    event.runId = optionalText(spec.runId);
    event.agentRunId = optionalText(spec.agentRunId);
    event.authorId = optionalText(spec.authorId);
    event.payload = payload(spec.payload);
    return event;
}

} // namespace quorell::test
