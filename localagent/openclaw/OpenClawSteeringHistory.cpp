#include "localagent/openclaw/OpenClawSteeringHistory.h"

#include "base/text/Scalars.h"
#include "localagent/openclaw/OpenClawFrameContent.h"
#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace quorell {

namespace {

constexpr qsizetype openClawIdentifierLimit = 240;

qint64 openClawEscapedCost(char32_t scalar)
{
    if (scalar < 0x20)
        return 6;
    if (scalar == U'"' || scalar == U'\\' || scalar == U'/')
        return 2;
    if (scalar < 0x80)
        return 1;
    if (scalar < 0x800)
        return 2;
    if (scalar < 0x10000)
        return 3;
    return 4;
}

QJsonObject openClawUserRow(const QJsonObject &message, const QJsonObject &meta)
{
    QJsonObject row{{QStringLiteral("role"), QStringLiteral("user")}};
    // The message's own key wins, even when it breaks the rule.
    const QJsonValue idempotencyKey = message.contains(QLatin1StringView("idempotencyKey"))
        ? message.value(QLatin1StringView("idempotencyKey"))
        : meta.value(QLatin1StringView("idempotencyKey"));
    if (const std::optional<QString> key = openClawIdentifier(idempotencyKey))
        row.insert(QStringLiteral("idempotencyKey"), *key);
    if (const std::optional<QString> target = openClawIdentifier(meta.value(QLatin1StringView("steerTargetRunId"))))
        row.insert(QStringLiteral("steerTargetRunId"), *target);
    if (const std::optional<QString> id = openClawIdentifier(meta.value(QLatin1StringView("id"))))
        row.insert(QStringLiteral("id"), *id);
    return row;
}

std::optional<QJsonObject> openClawAssistantRow(const QJsonObject &message, const QJsonObject &meta,
    const QString &runId, qint64 maxChars)
{
    const std::optional<QJsonObject> summary = openClawRunMessageSummary(message, runId);
    if (!summary || summary->value(QLatin1StringView("role")) != QLatin1StringView("assistant"))
        return std::nullopt;
    QJsonObject row;
    for (const QLatin1StringView key : {QLatin1StringView("role"), QLatin1StringView("runId"),
             QLatin1StringView("content"), QLatin1StringView("contentTruncated"), QLatin1StringView("hasToolCall")}) {
        if (summary->contains(key))
            row.insert(key, summary->value(key));
    }
    const QJsonValue content = row.value(QLatin1StringView("content"));
    if (content.isString()) {
        const QString kept = openClawJSONBudgetPrefix(content.toString(), maxChars);
        // Cut by the gateway, unless it names the one field it cut.
        const bool cutByGateway =
            meta.value(QLatin1StringView("truncated")) == true && !meta.contains(QLatin1StringView("truncatedField"));
        row.insert(QStringLiteral("content"), kept);
        if (kept != content.toString() || cutByGateway)
            row.insert(QStringLiteral("contentTruncated"), true);
    }
    if (const std::optional<QString> id = openClawIdentifier(meta.value(QLatin1StringView("id"))))
        row.insert(QStringLiteral("id"), *id);
    return row;
}

} // namespace

std::optional<QString> openClawIdentifier(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString identifier = value.toString();
    // Printable ASCII is one UTF-16 unit a scalar.
    if (identifier.isEmpty() || containsNonPrintableASCII(identifier) || identifier.size() > openClawIdentifierLimit)
        return std::nullopt;
    return identifier;
}

QString openClawJSONBudgetPrefix(const QString &text, qint64 maxChars)
{
    const QString cut = text::truncatedToScalars(text, qsizetype(std::max<qint64>(maxChars, 0)));
    qint64 spent = 0;
    qsizetype end = 0;
    while (end < cut.size()) {
        const bool pair = cut.at(end).isHighSurrogate() && end + 1 < cut.size() && cut.at(end + 1).isLowSurrogate();
        const char32_t scalar = pair ? QChar::surrogateToUcs4(cut.at(end), cut.at(end + 1)) : cut.at(end).unicode();
        spent += openClawEscapedCost(scalar);
        if (spent > openClawJSONByteBudget)
            break;
        end += pair ? 2 : 1;
    }
    return cut.left(end);
}

std::optional<QJsonObject> openClawSteeringHistory(const OpenClawGatewayFrame &frame, const QString &runId,
    qint64 maxChars)
{
    const QJsonValue payloadValue = frame.value.value(QLatin1StringView("payload"));
    const QJsonValue messagesValue = payloadValue.toObject().value(QLatin1StringView("messages"));
    if (frame.value.value(QLatin1StringView("type")) != QLatin1StringView("res")
        || frame.value.value(QLatin1StringView("ok")) != true || !payloadValue.isObject() || !messagesValue.isArray())
        return std::nullopt;
    const QJsonObject payload = payloadValue.toObject();
    const QJsonArray messages = messagesValue.toArray();

    QJsonArray rows;
    for (const QJsonValue &element : messages) {
        if (!element.isObject())
            continue;
        const QJsonObject message = element.toObject();
        const QJsonObject meta = message.value(QLatin1StringView("__openclaw")).toObject();
        if (message.value(QLatin1StringView("role")) == QLatin1StringView("user"))
            rows.append(openClawUserRow(message, meta));
        else if (const std::optional<QJsonObject> row = openClawAssistantRow(message, meta, runId, maxChars))
            rows.append(*row);
    }
    QJsonObject page = openClawHistoryPageInfo(payload, messages.size());
    page.insert(QStringLiteral("rows"), rows);
    if (payload.value(QLatin1StringView("windowReset")) == true)
        page.insert(QStringLiteral("windowReset"), true);
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("res")}, {QStringLiteral("ok"), true},
        {QStringLiteral("payload"), page}};
}

} // namespace quorell
