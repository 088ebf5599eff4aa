#pragma once

#include "localagent/openclaw/OpenClawGatewayFrame.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What of an OpenClaw gateway frame goes to the backend. A reply or event is
// never forwarded as it came: only what concerns the requested session and
// run passes, rebuilt in a fixed shape with every text bounded. Texts are
// counted in Unicode scalars, cut with no ellipsis, and trimmed of white
// space and line breaks where a step says so. Pure: nothing fails; a value
// that breaks a rule leaves its key out, or the whole frame gives nothing.
//
// The session key in use is the gateway's canonical key of the session,
// which incoming payloads must match; the requested session key is the one
// the operation was given, and every output carries that one.
namespace quorell {

// The longest message text forwarded.
inline constexpr qsizetype openClawMessageTextLimit = 65536;

// --- readers

// A string trimmed, then cut to limit; nothing for another value or a text
// that is empty once trimmed.
std::optional<QString> openClawTrimmedText(const QJsonValue &value, qsizetype limit);
// A string cut to openClawMessageTextLimit, not trimmed ("" stays "").
std::optional<QString> openClawCappedText(const QJsonValue &value);

// --- decoders

// The text of "finalText" when the key is there, else of "text", else of
// "message"."content" (a string, or the "text" parts of an array of
// objects joined), cut to openClawMessageTextLimit.
std::optional<QString> openClawMessageText(const QJsonObject &object);
// Whether that text was longer than openClawMessageTextLimit before the cut.
bool openClawMessageTextIsTruncated(const QJsonObject &object);
// {"role", "runId", "content", "contentTruncated", "stopReason", "errorKind",
// "hasToolCall", "aborted"} of an "assistant" or "toolResult" history message
// of the run; the Booleans only when true.
std::optional<QJsonObject> openClawRunMessageSummary(const QJsonObject &message, const QString &runId);
// The six counts, all present; nothing unless prompt, completion and total
// tokens are there and add up.
std::optional<QJsonObject> openClawUsage(const QJsonValue &value);
// {"historyComplete", "nextOffset", "totalMessages"} of a history page.
QJsonObject openClawHistoryPageInfo(const QJsonObject &payload, qsizetype messageCount);
// The known decisions of the list in their order, at most 3.
QStringList openClawAllowedDecisions(const QJsonValue &value);
// {"sessionKey", "phase", "approval": {"id", "status", "presentation",
// "decision"}} of an approval; an "exec" approval offers only "deny".
std::optional<QJsonObject> openClawApprovalPayload(const QJsonObject &payload, const QString &requestedSessionKey,
    const std::optional<QString> &expectedApprovalId);
// {"sessionKey", "approvals" (at most 8), "truncated"} of the session's
// approval replay.
std::optional<QJsonObject> openClawApprovalReplay(const QJsonObject &replay, const QString &sessionKeyInUse,
    const QString &requestedSessionKey);

// --- the session subscription

// The params of "sessions.messages.subscribe"; "includeApprovals" only as true.
QJsonObject openClawSubscribeParams(const QString &subscriptionId, const QString &key, bool includeApprovals);
// The session key in use after a reply: the subscription reply's
// "payload"."key" as sent, when it is not blank; else fallbackKey.
QString openClawResolvedSessionKey(const OpenClawGatewayFrame &reply, const QString &method,
    const QString &fallbackKey);

// --- the filter

// The reply ("res") or event ("chat", "session.approval") as it is
// forwarded, or nothing when it carries nothing for the run.
std::optional<QJsonObject> openClawFrameContent(const OpenClawGatewayFrame &frame, const QString &sessionKeyInUse,
    const QString &requestedSessionKey, const QString &runId, const std::optional<QString> &approvalId);

} // namespace quorell
