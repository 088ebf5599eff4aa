/*
 * Builds the bytes of server-sent events, and a decoded chat message, from plain values, so that a
 * test can play a turn stream and then answer the lookup of its reply. The fact and catch-up
 * builders fill one JSON object and leave the framing to streamEvent, while the replayed event is
 * a fixed frame. Nothing here keeps state; the turn id a test passes in is what ties facts,
 * catch-up and saved reply together.
 */
#pragma once

#include "base/json/Document.h"
#include "models/chat/ChatMessage.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell::test {

// Events of a turn stream as the backend frames them, and the reply a
// finished turn is looked up by.

inline QByteArray streamEvent(const char *name, const QJsonObject &data)
{
    // The blank line ends the event, and compact JSON has no raw line breaks, so the object fits
    // one data line: "fact" with {"seq":1} gives "event: fact\ndata: {"seq":1}\n\n".
    return QByteArrayLiteral("event: ") + name + QByteArrayLiteral("\ndata: ")
        + QJsonDocument(data).toJson(QJsonDocument::Compact) + QByteArrayLiteral("\n\n");
}

inline QByteArray factEvent(const QString &turnId, qint64 seq, const char *kind, const QJsonObject &payload = {})
{
    return streamEvent("fact",
        QJsonObject{{QStringLiteral("turn_id"), turnId}, {QStringLiteral("seq"), seq},
            {QStringLiteral("kind"), QLatin1String(kind)}, {QStringLiteral("payload"), payload}});
}

inline QByteArray replayedEvent()
{
    return QByteArrayLiteral("event: replayed\ndata: {}\n\n");
}

inline QByteArray catchUpEvent(const QString &turnId, const QString &threadId, const char *status,
    const QString &answer, qint64 version)
{
    return streamEvent("catchup",
        QJsonObject{{QStringLiteral("turn_id"), turnId}, {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("user_id"), QStringLiteral("u1")}, {QStringLiteral("status"), QLatin1String(status)},
            {QStringLiteral("version"), version},
            {QStringLiteral("state"), QJsonObject{{QStringLiteral("answer"), answer}}}});
}

// The agent's saved reply to a turn.
inline ChatMessage agentReply(const QString &id, const QString &threadId, const QString &turnId, const QString &text)
{
    // Decodes from JSON instead of setting fields, so the message passes through the same decoder
    // type as JSON from elsewhere; the turn id sits under metadata, not beside the thread id.
    return json::decode<ChatMessage>(
        QJsonDocument(QJsonObject{
                          {QStringLiteral("id"), id},
                          {QStringLiteral("thread_id"), threadId},
                          {QStringLiteral("role"), QStringLiteral("assistant")},
                          {QStringLiteral("content"), text},
                          {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("turn_id"), turnId}}},
                      })
            .toJson(QJsonDocument::Compact));
}

} // namespace quorell::test
