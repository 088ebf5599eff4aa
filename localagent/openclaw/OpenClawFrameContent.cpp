/*
 * Turns a gateway frame into a smaller frame that holds just what concerns one run and session, or
 * into nothing. openClawFrameContent sorts by type and event name: replies go to
 * openClawReplyContent, chat events to openClawChatEventContent, approval events to
 * openClawApprovalPayload. Each builds a new object field by field, so what is not copied by name
 * or through a helper is lost. Incoming session keys are compared with the key in use, while the
 * output carries the requested key. The two remaining functions help to set up the subscription
 * that these frames come from.
 */
#include "localagent/openclaw/OpenClawFrameContent.h"

#include "base/text/Scalars.h"
#include "base/text/Whitespace.h"
#include "localagent/openclaw/OpenClawGatewayProtocol.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace quorell {

namespace {

constexpr qsizetype openClawRunWordLimit = 80;
constexpr qsizetype openClawPhaseLimit = 40;

const QString openClawSubscribeMethod = QStringLiteral("sessions.messages.subscribe");

// The comparison is case-sensitive, so the caller lowercases the reason first.
bool openClawIsKeptStopReason(const QString &reason)
{
    static const QStringList kept{QStringLiteral("aborted"), QStringLiteral("cancelled"), QStringLiteral("interrupt"),
        QStringLiteral("error"), QStringLiteral("rpc"), QStringLiteral("stop"), QStringLiteral("restart"),
        QStringLiteral("superseded")};
    return kept.contains(reason);
}

bool openClawIsRunPhase(const QString &phase)
{
    static const QStringList phases{QStringLiteral("waiting_for_state"), QStringLiteral("preparing_workspace"),
        QStringLiteral("naming_worktree"), QStringLiteral("creating_worktree"), QStringLiteral("running_setup"),
        QStringLiteral("provisioning_environment"), QStringLiteral("preparing_context"),
        QStringLiteral("memory_flushing"), QStringLiteral("starting_model")};
    return phases.contains(phase);
}

bool openClawTextEquals(const QJsonValue &value, const QString &expected)
{
    // The type test matters because toString gives an empty string for other types, which would
    // equal an empty expected text.
    return value.isString() && value.toString() == expected;
}

// "finalText" and its truncation mark, as a reply and a final event carry them.
void openClawInsertFinalText(QJsonObject &into, const QJsonObject &payload)
{
    if (const std::optional<QString> finalText = openClawMessageText(payload)) {
        into.insert(QStringLiteral("finalText"), *finalText);
        // The mark is set only beside a text and is absent, not false, when nothing was cut.
        if (openClawMessageTextIsTruncated(payload))
            into.insert(QStringLiteral("finalTextTruncated"), true);
    }
}

// What a reply's payload says of the run itself.
void openClawInsertRunState(QJsonObject &into, const QJsonObject &payload, const QString &runId)
{
    // Inserted without a condition, so a reply that reaches this function has content even if no
    // other field is usable.
    into.insert(QStringLiteral("runId"), runId);
    if (const std::optional<QString> status =
            openClawTrimmedText(payload.value(QLatin1StringView("status")), openClawRunWordLimit))
        into.insert(QStringLiteral("status"), *status);
    if (const std::optional<qint64> sequence =
            gatewayNonNegativeInteger(payload.value(QLatin1StringView("messageSeq"))))
        into.insert(QStringLiteral("messageSeq"), *sequence);
    openClawInsertFinalText(into, payload);
    if (const std::optional<QJsonObject> usage = openClawUsage(payload.value(QLatin1StringView("usage"))))
        into.insert(QStringLiteral("usage"), *usage);
    if (const std::optional<QString> errorKind =
            openClawTrimmedText(payload.value(QLatin1StringView("errorKind")), openClawRunWordLimit))
        into.insert(QStringLiteral("errorKind"), *errorKind);
    if (const std::optional<QString> stopReason =
            openClawTrimmedText(payload.value(QLatin1StringView("stopReason")), openClawRunWordLimit)) {
        // "Aborted" is passed on as "aborted"; a reason outside the kept list is dropped without
        // affecting the other fields.
        const QString reason = stopReason->toLower();
        if (openClawIsKeptStopReason(reason))
            into.insert(QStringLiteral("stopReason"), reason);
    }
    // The time itself is not passed on, just the fact that a numeric one was given.
    if (payload.value(QLatin1StringView("endedAt")).isDouble())
        into.insert(QStringLiteral("ended"), true);
}

// The page, the run's latest message and whether the run is active.
void openClawInsertHistory(QJsonObject &into, const QJsonObject &payload, const QJsonArray &messages,
    const QString &runId)
{
    const QJsonObject page = openClawHistoryPageInfo(payload, messages.size());
    // The page fields go in first; insert replaces an existing key, so "messages" and "runActive"
    // below would win over fields of the same name.
    for (auto entry = page.constBegin(); entry != page.constEnd(); ++entry)
        into.insert(entry.key(), entry.value());
    // Walks from the newest end and stops at the first message that yields a summary for this run,
    // so "messages" holds one entry at most and is missing when none fits.
    for (qsizetype index = messages.size() - 1; index >= 0; --index) {
        if (!messages.at(index).isObject())
            continue;
        if (const std::optional<QJsonObject> summary =
                openClawRunMessageSummary(messages.at(index).toObject(), runId)) {
            into.insert(QStringLiteral("messages"), QJsonArray{*summary});
            break;
        }
    }
    const QJsonValue sessionInfo = payload.value(QLatin1StringView("sessionInfo"));
    if (!sessionInfo.isObject())
        return;
    const QJsonValue activeRunIds = sessionInfo.toObject().value(QLatin1StringView("activeRunIds"));
    const QJsonArray ids = activeRunIds.toArray();
    // The isArray test is needed because toArray turns other types into an empty array, for which
    // all_of is true. A real empty array does count, and means that this run is not active.
    const bool idsAreTexts = activeRunIds.isArray()
        && std::all_of(ids.begin(), ids.end(), [](const QJsonValue &id) { return id.isString(); });
    const QJsonValue hasActiveRun = sessionInfo.toObject().value(QLatin1StringView("hasActiveRun"));
    // The id list is preferred because it can answer for this very run. The flag names no run and
    // serves as fallback when the list is missing or holds something other than strings. If
    // neither is usable, "runActive" is left out.
    if (idsAreTexts)
        into.insert(QStringLiteral("runActive"), ids.contains(runId));
    else if (hasActiveRun.isBool())
        into.insert(QStringLiteral("runActive"), hasActiveRun.toBool());
}

std::optional<QJsonObject> openClawReplyContent(const QJsonObject &frame, const QString &sessionKeyInUse,
    const QString &requestedSessionKey, const QString &runId)
{
    const QJsonValue payloadValue = frame.value(QLatin1StringView("payload"));
    // Only the JSON value true counts as ok; a failed reply gives no content.
    if (frame.value(QLatin1StringView("ok")) != true || !payloadValue.isObject())
        return std::nullopt;
    const QJsonObject payload = payloadValue.toObject();
    QJsonObject content;
    // A payload naming no run is about ours; one naming another run still
    // carries the history and approvals below.
    if (!payload.contains(QLatin1StringView("runId"))
        || openClawTextEquals(payload.value(QLatin1StringView("runId")), runId))
        openClawInsertRunState(content, payload, runId);

    const QJsonValue inFlight = payload.value(QLatin1StringView("inFlightRun"));
    // If "inFlightRun" is no object, toObject gives an empty one, the id lookup finds nothing and
    // the block is skipped.
    if (openClawTextEquals(inFlight.toObject().value(QLatin1StringView("runId")), runId)) {
        QJsonObject run{{QStringLiteral("runId"), runId}};
        if (const std::optional<QString> text =
                openClawCappedText(inFlight.toObject().value(QLatin1StringView("text"))))
            run.insert(QStringLiteral("text"), *text);
        content.insert(QStringLiteral("inFlightRun"), run);
    }
    const QJsonValue messages = payload.value(QLatin1StringView("messages"));
    if (messages.isArray())
        openClawInsertHistory(content, payload, messages.toArray(), runId);
    const QJsonValue replay = payload.value(QLatin1StringView("approvalReplay"));
    if (replay.isObject()) {
        // A replay that is refused is left out without spoiling the rest of the reply.
        if (const std::optional<QJsonObject> approvals =
                openClawApprovalReplay(replay.toObject(), sessionKeyInUse, requestedSessionKey))
            content.insert(QStringLiteral("approvalReplay"), *approvals);
    }
    // Reached with nothing when the payload names another run and holds no usable history or
    // approvals, for example {"runId": "other"}.
    if (content.isEmpty())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("res")}, {QStringLiteral("ok"), true},
        {QStringLiteral("payload"), content}};
}

std::optional<QJsonObject> openClawChatEventContent(const QJsonObject &payload, const QString &sessionKeyInUse,
    const QString &requestedSessionKey, const QString &runId)
{
    const QJsonValue stateValue = payload.value(QLatin1StringView("state"));
    // Session and run must both match exactly. Unlike a reply, a chat event that names no run is
    // dropped.
    if (!openClawTextEquals(payload.value(QLatin1StringView("sessionKey")), sessionKeyInUse)
        || !openClawTextEquals(payload.value(QLatin1StringView("runId")), runId) || !stateValue.isString())
        return std::nullopt;
    const QString state = stateValue.toString();
    QJsonObject content{{QStringLiteral("sessionKey"), requestedSessionKey}, {QStringLiteral("runId"), runId},
        {QStringLiteral("state"), state}};
    if (state == QLatin1StringView("status")) {
        const std::optional<QString> phase =
            openClawTrimmedText(payload.value(QLatin1StringView("phase")), openClawPhaseLimit);
        // A phase outside the known list drops the whole event, since a status event has nothing
        // else to tell.
        if (!phase || !openClawIsRunPhase(phase->toLower()))
            return std::nullopt;
        content.insert(QStringLiteral("phase"), phase->toLower());
    } else if (state == QLatin1StringView("delta")) {
        const QJsonValue delta = payload.value(QLatin1StringView("deltaText"));
        const std::optional<QString> deltaText = openClawCappedText(delta);
        // A delta without usable text is dropped as a whole.
        if (!deltaText)
            return std::nullopt;
        content.insert(QStringLiteral("deltaText"), *deltaText);
        // Measured on the text as sent, because the capped copy can no longer show that something
        // was cut.
        if (text::scalarCount(delta.toString()) > openClawMessageTextLimit)
            content.insert(QStringLiteral("deltaTextTruncated"), true);
        if (payload.value(QLatin1StringView("replace")) == true)
            content.insert(QStringLiteral("replace"), true);
    } else if (state == QLatin1StringView("final")) {
        // A final event is passed on even if it has neither text nor usage, as its state alone
        // says that the run is over.
        openClawInsertFinalText(content, payload);
        if (const std::optional<QJsonObject> usage = openClawUsage(payload.value(QLatin1StringView("usage"))))
            content.insert(QStringLiteral("usage"), *usage);
    } else if (state == QLatin1StringView("error")) {
        // Just the kind is copied; other error details in the payload are not. The event goes out
        // without a kind too.
        if (const std::optional<QString> errorKind =
                openClawTrimmedText(payload.value(QLatin1StringView("errorKind")), openClawRunWordLimit))
            content.insert(QStringLiteral("errorKind"), *errorKind);
    } else if (state != QLatin1StringView("aborted")) {
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("event")},
        {QStringLiteral("event"), QStringLiteral("chat")}, {QStringLiteral("payload"), content}};
}

} // namespace

QJsonObject openClawSubscribeParams(const QString &subscriptionId, const QString &key, bool includeApprovals)
{
    QJsonObject params{{QStringLiteral("subscriptionId"), subscriptionId}, {QStringLiteral("key"), key}};
    // The key is left out, not sent as false, when approvals are not wanted.
    if (includeApprovals)
        params.insert(QStringLiteral("includeApprovals"), true);
    return params;
}

QString openClawResolvedSessionKey(const OpenClawGatewayFrame &reply, const QString &method, const QString &fallbackKey)
{
    // A missing or non-object payload becomes an empty object, so the key is then no string and
    // the fallback is returned.
    const QJsonValue key = reply.value.value(QLatin1StringView("payload")).toObject().value(QLatin1StringView("key"));
    // The reply's key is taken only for the subscribe method. The result serves as the session key
    // in use, against which later frames are compared, so a blank one must not replace the
    // fallback.
    if (method != openClawSubscribeMethod || !key.isString() || text::isBlank(key.toString()))
        return fallbackKey;
    return key.toString();
}

std::optional<QJsonObject> openClawFrameContent(const OpenClawGatewayFrame &frame, const QString &sessionKeyInUse,
    const QString &requestedSessionKey, const QString &runId, const std::optional<QString> &approvalId)
{
    const QJsonValue type = frame.value.value(QLatin1StringView("type"));
    // Replies are told apart first because they have no event name; the approval id plays no part
    // for them.
    if (type == QLatin1StringView("res"))
        return openClawReplyContent(frame.value, sessionKeyInUse, requestedSessionKey, runId);
    const QJsonValue event = frame.value.value(QLatin1StringView("event"));
    const QJsonValue payloadValue = frame.value.value(QLatin1StringView("payload"));
    if (type != QLatin1StringView("event") || !event.isString() || !payloadValue.isObject())
        return std::nullopt;
    const QJsonObject payload = payloadValue.toObject();
    if (event == QLatin1StringView("chat"))
        return openClawChatEventContent(payload, sessionKeyInUse, requestedSessionKey, runId);
    // Approval events are matched by session and, if given, by approval id. The run id is not
    // compared here.
    if (event != QLatin1StringView("session.approval")
        || !openClawTextEquals(payload.value(QLatin1StringView("sessionKey")), sessionKeyInUse))
        return std::nullopt;
    const std::optional<QJsonObject> approval = openClawApprovalPayload(payload, requestedSessionKey, approvalId);
    if (!approval)
        return std::nullopt;
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("event")},
        {QStringLiteral("event"), QStringLiteral("session.approval")}, {QStringLiteral("payload"), *approval}};
}

} // namespace quorell
