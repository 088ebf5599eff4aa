/*
 * Reduces approval data from a gateway to the few fields that may be shown: id, status,
 * presentation and decision. Each field is picked by name and checked, so unknown fields do not
 * pass through. openClawApprovalPayload handles a single approval, and openClawApprovalReplay runs
 * each listed approval through it as a pending one. Both compare or drop the gateway's own session
 * key and answer with the key the caller asked for.
 */
#include "localagent/openclaw/OpenClawFrameContent.h"

#include "base/text/Scalars.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace quorell {

namespace {

constexpr qsizetype openClawShortWordLimit = 40;
constexpr qsizetype openClawApprovalIdLimit = 240;
constexpr qsizetype openClawApprovalTitleLimit = 160;
constexpr qsizetype openClawApprovalDescriptionLimit = 500;
constexpr qsizetype openClawReplayedApprovalLimit = 8;
constexpr qsizetype openClawAllowedDecisionLimit = 3;

bool openClawIsDecision(const QString &decision)
{
    return decision == QLatin1StringView("allow-once") || decision == QLatin1StringView("allow-always")
        || decision == QLatin1StringView("deny");
}

// The id as sent is at most 240 scalars: a longer one is refused, not cut.
std::optional<QString> openClawApprovalId(const QJsonValue &value)
{
    // The count is taken before trimming, so surrounding spaces use up the limit too: 235
    // characters with 6 spaces make 241 and are refused. A cut id could no longer be matched
    // against the expected one.
    if (!value.isString() || text::scalarCount(value.toString()) > openClawApprovalIdLimit)
        return std::nullopt;
    return openClawTrimmedText(value, openClawApprovalIdLimit);
}

QJsonObject openClawPresentation(const QJsonObject &presentation, const QString &kind)
{
    // A kind that matches none of the branches below is passed on by name alone, without
    // decisions, title or description.
    QJsonObject shown{{QStringLiteral("kind"), kind}};
    if (kind == QLatin1StringView("exec")) {
        // A command can only be denied from here, whatever the gateway offers.
        shown.insert(QStringLiteral("allowedDecisions"), QJsonArray{QStringLiteral("deny")});
    } else if (kind == QLatin1StringView("plugin") || kind == QLatin1StringView("system-agent")) {
        // The list is inserted even when it is empty, while title and description are left out
        // when they yield no text.
        shown.insert(QStringLiteral("allowedDecisions"),
            QJsonArray::fromStringList(
                openClawAllowedDecisions(presentation.value(QLatin1StringView("allowedDecisions")))));
        if (const std::optional<QString> title =
                openClawTrimmedText(presentation.value(QLatin1StringView("title")), openClawApprovalTitleLimit))
            shown.insert(QStringLiteral("title"), *title);
        if (const std::optional<QString> description = openClawTrimmedText(
                presentation.value(QLatin1StringView("description")), openClawApprovalDescriptionLimit))
            shown.insert(QStringLiteral("description"), *description);
    }
    return shown;
}

} // namespace

QStringList openClawAllowedDecisions(const QJsonValue &value)
{
    QStringList decisions;
    if (!value.isArray())
        return decisions;
    const QJsonArray listed = value.toArray();
    // One element that is not a string voids the whole list: ["deny", 1] gives no decisions. This
    // needs its own loop, ahead of the one that collects.
    for (const QJsonValue &element : listed) {
        if (!element.isString())
            return {};
    }
    for (const QJsonValue &element : listed) {
        // The limit counts accepted decisions, so unknown words take no place: ["allow-once",
        // "maybe", "deny"] gives "allow-once" and "deny". Order and repeats stay as sent.
        if (decisions.size() == openClawAllowedDecisionLimit)
            break;
        if (openClawIsDecision(element.toString()))
            decisions.append(element.toString());
    }
    return decisions;
}

// Phase, id, status, presentation and its kind are required; if one fails its check there is no
// result. Decision is optional.
std::optional<QJsonObject> openClawApprovalPayload(const QJsonObject &payload, const QString &requestedSessionKey,
    const std::optional<QString> &expectedApprovalId)
{
    const std::optional<QString> phase =
        openClawTrimmedText(payload.value(QLatin1StringView("phase")), openClawShortWordLimit);
    const QJsonValue approvalValue = payload.value(QLatin1StringView("approval"));
    if (!phase || !approvalValue.isObject())
        return std::nullopt;
    const QJsonObject approval = approvalValue.toObject();
    const std::optional<QString> id = openClawApprovalId(approval.value(QLatin1StringView("id")));
    // Without an expected id, as in a replay, every valid id is accepted.
    if (!id || (expectedApprovalId && *id != *expectedApprovalId))
        return std::nullopt;
    const std::optional<QString> status =
        openClawTrimmedText(approval.value(QLatin1StringView("status")), openClawShortWordLimit);
    const QJsonValue presentationValue = approval.value(QLatin1StringView("presentation"));
    if (!status || !presentationValue.isObject())
        return std::nullopt;
    const QJsonObject presentation = presentationValue.toObject();
    const std::optional<QString> kind =
        openClawTrimmedText(presentation.value(QLatin1StringView("kind")), openClawShortWordLimit);
    if (!kind)
        return std::nullopt;

    QJsonObject shown{{QStringLiteral("id"), *id}, {QStringLiteral("status"), *status},
        {QStringLiteral("presentation"), openClawPresentation(presentation, *kind)}};
    if (const std::optional<QString> decision =
            openClawTrimmedText(approval.value(QLatin1StringView("decision")), openClawShortWordLimit))
        shown.insert(QStringLiteral("decision"), *decision);
    return QJsonObject{{QStringLiteral("sessionKey"), requestedSessionKey}, {QStringLiteral("phase"), *phase},
        {QStringLiteral("approval"), shown}};
}

// Refuses the replay outright if it belongs to another session, its list is no array or an element
// is no object. An object that merely fails openClawApprovalPayload is left out and the others
// stay.
std::optional<QJsonObject> openClawApprovalReplay(const QJsonObject &replay, const QString &sessionKeyInUse,
    const QString &requestedSessionKey)
{
    const QJsonValue sessionKey = replay.value(QLatin1StringView("sessionKey"));
    const QJsonValue approvalsValue = replay.value(QLatin1StringView("approvals"));
    if (!sessionKey.isString() || sessionKey.toString() != sessionKeyInUse || !approvalsValue.isArray())
        return std::nullopt;
    const QJsonArray approvals = approvalsValue.toArray();
    for (const QJsonValue &approval : approvals) {
        if (!approval.isObject())
            return std::nullopt;
    }

    QJsonArray kept;
    // The limit applies to the entries looked at, not to those kept. Of 10 entries the first 8 are
    // examined; if one of them is unfit, 7 are kept and the ninth does not move up.
    for (qsizetype index = 0; index < std::min(approvals.size(), openClawReplayedApprovalLimit); ++index) {
        // Listed approvals carry no phase of their own here, so each is wrapped as a pending
        // payload to pass the same checks; afterwards the approval part alone is taken back out.
        const QJsonObject pending{{QStringLiteral("phase"), QStringLiteral("pending")},
            {QStringLiteral("approval"), approvals.at(index)}};
        if (const std::optional<QJsonObject> shown =
                openClawApprovalPayload(pending, requestedSessionKey, std::nullopt))
            kept.append(shown->value(QLatin1StringView("approval")));
    }
    const QJsonValue truncated = replay.value(QLatin1StringView("truncated"));
    // Completeness is believed only on an explicit false, and then only if the list fits. False
    // with 8 entries stays false, false with 9 becomes true, and a missing or non-boolean value
    // counts as true.
    const bool isTruncated = truncated == false ? approvals.size() > openClawReplayedApprovalLimit : true;
    return QJsonObject{{QStringLiteral("sessionKey"), requestedSessionKey}, {QStringLiteral("approvals"), kept},
        {QStringLiteral("truncated"), isTruncated}};
}

} // namespace quorell
