#include "localagent/runtimes/HermesSessionRows.h"

#include "base/text/Scalars.h"

#include <QtCore/QJsonValue>

#include <algorithm>

namespace quorell::HermesSessionRows {

std::optional<QJsonArray> hermesSessionMessages(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QLatin1StringView("data"));
    if (!data.isArray())
        return std::nullopt;
    QJsonArray messages = data.toArray();
    if (!std::all_of(messages.cbegin(), messages.cend(), [](const QJsonValue &message) { return message.isObject(); }))
        return std::nullopt;
    return messages;
}

std::optional<QJsonArray> hermesSessionRows(const QJsonObject &reply)
{
    const std::optional<QJsonArray> messages = hermesSessionMessages(reply);
    if (!messages)
        return std::nullopt;
    QJsonArray rows;
    for (const QJsonValue &message : *messages)
        rows.append(hermesSessionRow(message.toObject()));
    return rows;
}

QJsonObject hermesSessionRow(const QJsonObject &message)
{
    const QString role = message.value(QLatin1StringView("role")).toString().toLower();
    const QJsonValue toolCalls = message.value(QLatin1StringView("tool_calls"));
    QJsonObject row{
        {QStringLiteral("role"), role},
        {QStringLiteral("tool_calls"), toolCalls.isArray() && !toolCalls.toArray().isEmpty()},
    };
    const QString displayKind = message.value(QLatin1StringView("display_kind")).toString();
    if (!displayKind.isEmpty())
        row.insert(QStringLiteral("display_kind"), displayKind);
    const QJsonValue content = message.value(QLatin1StringView("content"));
    if (role == QLatin1String("assistant") && content.isString())
        row.insert(QStringLiteral("content"), text::truncatedToScalars(content.toString(), maximumContentScalars));
    return row;
}

} // namespace quorell::HermesSessionRows
