#pragma once

// What a Hermes durable run sent upstream, one line per message, so that a
// test reads the order at a glance: "result:" and the result's compact
// JSON, or a chunk as its run event's name, "content:<text>",
// "answer:<text>" or "stop".

#include "tests/localagent/ToolResultRecorder.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

namespace quorell::test {

inline QStringList describedDurableRunMessages(const QList<SentToolMessage> &messages)
{
    QStringList lines;
    for (const SentToolMessage &message : messages) {
        if (message.kind == SentToolMessage::Kind::result) {
            lines.append(QStringLiteral("result:")
                + QString::fromUtf8(QJsonDocument(message.payload).toJson(QJsonDocument::Compact)));
            continue;
        }
        const QJsonObject event = message.payload.value(QStringLiteral("quorell_event")).toObject();
        const QJsonObject choice = message.payload.value(QStringLiteral("choices")).toArray().first().toObject();
        if (event.value(QStringLiteral("event")) == QStringLiteral("quorell.recovered_answer"))
            lines.append(QStringLiteral("answer:") + event.value(QStringLiteral("answer")).toString());
        else if (!event.isEmpty())
            lines.append(event.value(QStringLiteral("event")).toString());
        else if (choice.contains(QStringLiteral("finish_reason")))
            lines.append(QStringLiteral("stop"));
        else
            lines.append(QStringLiteral("content:")
                + choice.value(QStringLiteral("delta")).toObject().value(QStringLiteral("content")).toString());
    }
    return lines;
}

} // namespace quorell::test
