/*
 * Turns loosely typed gateway JSON into checked, bounded values: message text, run message
 * summaries, token usage and history page facts. Two readers of one text source share the choice
 * of where the text lives: one returns the cut text, the other measures the uncut length, so both
 * must keep going through that choice to agree. The run summary builds on both, and on the
 * trimming reader for short reasons. A wrong shape ends in an empty optional or a left-out key,
 * and nothing is kept between calls.
 */
#include "localagent/openclaw/OpenClawFrameContent.h"

#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include <QtCore/QJsonArray>

#include <limits>

namespace quorell {

namespace {

// A run's stop reason and error kind are cut to this.
constexpr qsizetype openClawReasonLimit = 80;

// Where a message's text is read from: a string, or an array of part
// objects; nothing for any other shape.
struct OpenClawTextSource
{
    // At most one of the two is set. With neither set, the readers report no text and no
    // truncation.
    std::optional<QString> text;
    std::optional<QJsonArray> parts;
};

// An empty array passes, while one element that is not an object rejects the whole array, so the
// good parts around it are not used either.
bool openClawIsArrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

// Presence of "finalText" decides, not its type: {"finalText": null, "text": "a"} never reads
// "text" and goes on to "message"."content". A string, even an empty one, ends the search at once.
OpenClawTextSource openClawTextSource(const QJsonObject &object)
{
    const QJsonValue direct = object.contains(QLatin1StringView("finalText"))
        ? object.value(QLatin1StringView("finalText"))
        : object.value(QLatin1StringView("text"));
    if (direct.isString())
        return {.text = direct.toString(), .parts = std::nullopt};
    const QJsonValue message = object.value(QLatin1StringView("message"));
    if (!message.isObject())
        return {};
    const QJsonValue content = message.toObject().value(QLatin1StringView("content"));
    if (content.isString())
        return {.text = content.toString(), .parts = std::nullopt};
    if (openClawIsArrayOfObjects(content))
        return {.text = std::nullopt, .parts = content.toArray()};
    return {};
}

// The "text" of a part whose "type" is "text".
std::optional<QString> openClawPartText(const QJsonValue &part)
{
    // toObject() gives an empty object for any other value, so such a part fails the type check
    // below instead of needing one of its own.
    const QJsonObject object = part.toObject();
    const QJsonValue text = object.value(QLatin1StringView("text"));
    if (object.value(QLatin1StringView("type")) != QLatin1StringView("text") || !text.isString())
        return std::nullopt;
    return text.toString();
}

// Shares the all-objects rule with the text reader, so a string content or a mixed array counts as
// having no tool call.
bool openClawHasToolCallPart(const QJsonValue &content)
{
    if (!openClawIsArrayOfObjects(content))
        return false;
    for (const QJsonValue &part : content.toArray()) {
        const QJsonValue type = part.toObject().value(QLatin1StringView("type"));
        if (type == QLatin1StringView("toolCall") || type == QLatin1StringView("toolUse")
            || type == QLatin1StringView("functionCall"))
            return true;
    }
    return false;
}

// prompt_tokens, else input_tokens: the first key that is there decides.
std::optional<qint64> openClawTokenCount(const QJsonObject &usage, QLatin1StringView key,
    QLatin1StringView alternative = {})
{
    // The alternative is read only when the first key is absent. A first key with an unusable
    // value gives nothing rather than falling back, so a malformed count is not hidden by the
    // other name.
    if (!usage.contains(key) && !alternative.isEmpty())
        return gatewayNonNegativeInteger(usage.value(alternative));
    return gatewayNonNegativeInteger(usage.value(key));
}

} // namespace

std::optional<QString> openClawTrimmedText(const QJsonValue &value, qsizetype limit)
{
    if (!value.isString())
        return std::nullopt;
    // Trimming comes before the cut so that leading blanks don't use up the limit: with limit 3, "
    // abcd" gives "abc".
    const QString trimmed = text::trimWhitespaceAndNewlines(value.toString());
    if (trimmed.isEmpty())
        return std::nullopt;
    return text::truncatedToScalars(trimmed, limit);
}

std::optional<QString> openClawCappedText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return text::truncatedToScalars(value.toString(), openClawMessageTextLimit);
}

std::optional<QString> openClawMessageText(const QJsonObject &object)
{
    const OpenClawTextSource source = openClawTextSource(object);
    // A direct string is returned even when empty, whereas parts that join to nothing give no text
    // at all.
    if (source.text)
        return text::truncatedToScalars(*source.text, openClawMessageTextLimit);
    if (!source.parts)
        return std::nullopt;
    QString joined;
    // The budget is shared by all parts and counted in scalars. After a part of 65530, a next part
    // of 10 keeps its first 6, the budget reaches 0 and later parts are skipped.
    qsizetype budget = openClawMessageTextLimit;
    for (const QJsonValue &part : *source.parts) {
        const std::optional<QString> piece = budget > 0 ? openClawPartText(part) : std::nullopt;
        if (!piece)
            continue;
        const QString kept = text::truncatedToScalars(*piece, budget);
        joined += kept;
        // Charged by scalars, not by QString::size(), because a character outside the basic plane
        // takes two UTF-16 units but is one scalar.
        budget -= text::scalarCount(kept);
    }
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

bool openClawMessageTextIsTruncated(const QJsonObject &object)
{
    const OpenClawTextSource source = openClawTextSource(object);
    if (source.text)
        return text::scalarCount(*source.text) > openClawMessageTextLimit;
    if (!source.parts)
        return false;
    // Sums the uncut parts, as the joined result can't tell a text of exactly 65536 from a longer
    // one that was cut. Exactly 65536 is not truncated; 65537 is.
    qsizetype total = 0;
    for (const QJsonValue &part : *source.parts) {
        if (const std::optional<QString> piece = openClawPartText(part))
            total += text::scalarCount(*piece);
    }
    return total > openClawMessageTextLimit;
}

std::optional<QJsonObject> openClawRunMessageSummary(const QJsonObject &message, const QString &runId)
{
    const QJsonValue meta = message.value(QLatin1StringView("__openclaw"));
    const QJsonValue metaRunId = meta.toObject().value(QLatin1StringView("runId"));
    const QJsonValue role = message.value(QLatin1StringView("role"));
    // A message without run metadata, or with another run's id, is dropped before anything of it
    // is copied.
    if (!meta.isObject() || !metaRunId.isString() || metaRunId.toString() != runId)
        return std::nullopt;
    if (role != QLatin1StringView("assistant") && role != QLatin1StringView("toolResult"))
        return std::nullopt;
    QJsonObject summary{{QStringLiteral("role"), role}, {QStringLiteral("runId"), runId}};
    // A tool result is reduced to its role and run id, so its content doesn't pass on.
    if (role == QLatin1StringView("toolResult"))
        return summary;

    // The text readers look for "message"."content", so the message is wrapped to fit. This also
    // means a "text" or "finalText" key on the message itself is not read.
    const QJsonObject wrapper{{QStringLiteral("message"), message}};
    if (const std::optional<QString> content = openClawMessageText(wrapper)) {
        summary.insert(QStringLiteral("content"), *content);
        if (openClawMessageTextIsTruncated(wrapper))
            summary.insert(QStringLiteral("contentTruncated"), true);
    }
    for (const QLatin1StringView key : {QLatin1StringView("stopReason"), QLatin1StringView("errorKind")}) {
        if (const std::optional<QString> reason = openClawTrimmedText(message.value(key), openClawReasonLimit))
            summary.insert(key, *reason);
    }
    if (openClawHasToolCallPart(message.value(QLatin1StringView("content"))))
        summary.insert(QStringLiteral("hasToolCall"), true);
    // Needs a Boolean true; a string or number in its place leaves the key out.
    if (message.value(QLatin1StringView("openclawAbort")).toObject().value(QLatin1StringView("aborted")) == true)
        summary.insert(QStringLiteral("aborted"), true);
    return summary;
}

std::optional<QJsonObject> openClawUsage(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject usage = value.toObject();
    const std::optional<qint64> prompt =
        openClawTokenCount(usage, QLatin1StringView("prompt_tokens"), QLatin1StringView("input_tokens"));
    const std::optional<qint64> completion =
        openClawTokenCount(usage, QLatin1StringView("completion_tokens"), QLatin1StringView("output_tokens"));
    // The total has no second name, so it must be sent as "total_tokens". It is not computed from
    // the other two.
    const std::optional<qint64> total = openClawTokenCount(usage, QLatin1StringView("total_tokens"));
    if (!prompt || !completion || !total)
        return std::nullopt;
    // A sum that would overflow cannot match.
    if (*prompt > std::numeric_limits<qint64>::max() - *completion || *total != *prompt + *completion)
        return std::nullopt;
    QJsonObject mapped{{QStringLiteral("prompt_tokens"), *prompt}, {QStringLiteral("completion_tokens"), *completion},
        {QStringLiteral("total_tokens"), *total}};
    // These counts are optional in the input: a missing or unusable one becomes 0, which keeps the
    // output's keys the same for every usage.
    for (const QLatin1StringView key : {QLatin1StringView("cache_read_tokens"), QLatin1StringView("cache_write_tokens"),
             QLatin1StringView("reasoning_tokens")})
        mapped.insert(key, openClawTokenCount(usage, key).value_or(0));
    return mapped;
}

QJsonObject openClawHistoryPageInfo(const QJsonObject &payload, qsizetype messageCount)
{
    const QJsonValue hasMoreValue = payload.value(QLatin1StringView("hasMore"));
    const std::optional<bool> hasMore =
        hasMoreValue.isBool() ? std::optional<bool>(hasMoreValue.toBool()) : std::nullopt;
    const std::optional<qint64> total = gatewayNonNegativeInteger(payload.value(QLatin1StringView("totalMessages")));

    bool complete = false;
    // Evidence is taken in order: an "omission" key of any value means incomplete, even beside
    // "hasMore": false; then "hasMore" decides; only without both is the total compared. A total
    // of 40 with 40 messages is complete, with 39 it is not, and no total counts as incomplete.
    if (payload.contains(QLatin1StringView("omission")))
        complete = false;
    else if (hasMore)
        complete = !*hasMore;
    else
        complete = total && *total == messageCount;

    QJsonObject info{{QStringLiteral("historyComplete"), complete}};
    // An absent "hasMore" compares unequal to true, so an offset is given only when the gateway
    // said that more follows.
    if (hasMore == true) {
        if (const std::optional<qint64> next = gatewayPositiveInteger(payload.value(QLatin1StringView("nextOffset"))))
            info.insert(QStringLiteral("nextOffset"), *next);
    }
    if (total)
        info.insert(QStringLiteral("totalMessages"), *total);
    return info;
}

} // namespace quorell
