#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// The events a Hermes agent server reports for a run, made fit to forward
// to the backend: only well-formed, bounded events pass, each rebuilt into a
// fixed form per kind with known fields only, every text trimmed and cut to
// a limit (counted in Unicode scalars), credentials masked in what a person
// reads, and approval requests completed with a title, a description, a tool
// name, the answer choices and an approval id. Pure: nothing here keeps
// state or touches another object, and every input is bounded before any
// work, so no event can make the work large.
namespace quorell::HermesEventNormalization {

// --- events and approvals

// The event rebuilt for forwarding, or nothing when it must not be
// forwarded. runId is the run the caller knows (may be empty); it wins over
// the event's own "run_id".
std::optional<QJsonObject> normalizedHermesEvent(const QJsonObject &event, const QString &runId);

// The approval event to forward now: unchanged when it carries enough for a
// person to judge it; with empty "actions" and "choices" once the caller
// waits no longer for detail; nothing while the caller should keep waiting.
std::optional<QJsonObject> presentableApprovalPayload(const QJsonObject &payload, bool waitsNoLonger);

// The approval a run state snapshot waits for, as an event:
// {"event": "approval.request", "run_id"}, the snapshot's approval fields
// ("command", "cmd", "shell_command", "tool_name", "actions", "choices",
// "approval_id", a null one too), then the entries of each approval
// container object ("approval_request", "pending_approval", "approval", ...)
// that the event does not hold yet, each container also kept whole under
// its own key.
QJsonObject hermesApprovalRequestEvent(const QJsonObject &snapshot, const QString &runId);

// Whether the approval names a command, a specific description, tool name or
// title somewhere in its detail objects.
bool hasPresentableApprovalDetail(const QJsonObject &approval);
// Not a generic phrase such as "Approval required.".
bool isSpecificApprovalText(const QString &text);
// Not the placeholder "tool", in any letter case or padding.
bool isSpecificToolName(const QString &text);
// Lower case, white space runs made one blank, trailing punctuation
// (".", "!", "?", "…", ":", ";", ",") and blanks removed.
QString normalizedApprovalPhrase(const QString &text);

// --- bounded values

// A JSON value within bounds: null, a Boolean, a finite number, a string of
// at most 65536 scalars, or containers at most 7 levels below the value that
// hold at most 128 entries all together, with keys of at most 65536 scalars.
bool isBoundedJSONValue(const QJsonValue &value);
// 1 to 128 scalars: at least two segments joined by single dots, each a
// lowercase ASCII letter followed by lowercase letters, digits or "_".
bool isValidHermesEventName(const QString &name);
// Trimmed of white space and line breaks; nothing when empty; else its
// first limit scalars.
std::optional<QString> boundedText(const QString &text, qsizetype limit);
// boundedText of a scalar value's text (Booleans "true"/"false", numbers in
// decimal); nothing for null, objects and arrays.
std::optional<QString> boundedIdentifierText(const QJsonValue &value, qsizetype limit);
// The value when it is a finite number (a Boolean is none).
std::optional<QJsonValue> finiteNumber(const QJsonValue &value);
// The usage counts {"prompt_tokens", "completion_tokens", "total_tokens",
// "cache_read_tokens", "cache_write_tokens", "reasoning_tokens"}, or nothing
// when a count is missing, not a non-negative integer, or they do not add up.
std::optional<QJsonObject> normalizedHermesUsage(const QJsonValue &value);

// --- approval detail search

// The approval and, breadth first, the objects under its detail keys
// ("payload", "request", "approval", ...); it stops taking objects to look
// into once 16 are listed.
QList<QJsonObject> approvalDetailDictionaries(const QJsonObject &approval);
// The first scalar under one of keys, objects in order and keys in order
// within each, as trimmed non-empty text cut to limit scalars and accepted
// by filter (when one is given).
std::optional<QString> firstBoundedText(const QList<QJsonObject> &objects, const QStringList &keys, qsizetype limit,
    const std::function<bool(const QString &)> &filter = {});
// The first non-empty list of answer texts under "actions" or "choices".
std::optional<QStringList> approvalChoices(const QList<QJsonObject> &objects);

// --- what a person reads

// text with credentials replaced by "<redacted>": header arguments of HTTP
// clients ("-H", "--header") for authorization, API keys and cookies (name
// and value, inside the argument's quotes), cookie and authorization lines,
// API-key headers, assignments to names holding TOKEN, SECRET, PASS or KEY
// in any letter case, secret query parameters and long options ("--token
// x", "--password=x"), then the shared rules of redactSecrets. Text the
// passes cannot complete on is "<redacted>" as a whole.
QString redactedSecrets(const QString &text);

} // namespace quorell::HermesEventNormalization
