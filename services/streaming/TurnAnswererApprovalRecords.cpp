// The approval lines of a thread's timeline: answers given on this device
// are recorded at once, and the backend's "approval.resolved" events later
// replace them and add those given elsewhere or declined by the system.
#include "services/streaming/TurnAnswerer.h"

#include "base/time/Clock.h"
#include "models/common/EventPayload.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

namespace quorell {

namespace {

template <typename T>
std::optional<T> resolvedApprovalValue(const EventPayload &payload, const QString &key)
{
    const auto found = payload.constFind(key);
    if (found == payload.cend())
        return std::nullopt;
    if (const T *value = std::get_if<T>(&found->value))
        return *value;
    return std::nullopt;
}

// The days after which the system declined the approval by itself, when
// the event reports such a decline.
std::optional<int> automaticDeclineDays(const EventPayload &payload)
{
    if (resolvedApprovalValue<QString>(payload, QStringLiteral("actor")) != QLatin1String("system")
        || resolvedApprovalValue<QString>(payload, QStringLiteral("reason")) != QLatin1String("expired"))
        return std::nullopt;
    const std::optional<qint64> days = resolvedApprovalValue<qint64>(payload, QStringLiteral("days"));
    if (!days)
        return std::nullopt;
    return static_cast<int>(*days);
}

std::optional<DevicePlatform> answeringPlatform(const EventPayload &payload)
{
    const std::optional<QString> platform = resolvedApprovalValue<QString>(payload, QStringLiteral("platform"));
    if (platform == QLatin1String("iphone"))
        return DevicePlatform::iphone;
    if (platform == QLatin1String("ipad"))
        return DevicePlatform::ipad;
    return std::nullopt;
}

// The record an event reports, or none when it is not one of userId's
// resolved approvals or lacks what a record needs.
std::optional<ApprovalRecord> resolvedApprovalRecord(const ThreadsAPI::ThreadEvent &event, const QString &userId,
    const QDateTime &now)
{
    if (event.eventType != QLatin1String("approval.resolved"))
        return std::nullopt;
    const std::optional<int> declineDays = automaticDeclineDays(event.payload);
    const bool concernsUser =
        event.actorUserId.toOptional() == userId || (declineDays && event.invokerUserId.toOptional() == userId);
    if (!concernsUser || !event.turnId)
        return std::nullopt;
    const QString subject =
        resolvedApprovalValue<QString>(event.payload, QStringLiteral("subject")).value_or(QString());
    const std::optional<bool> approved = resolvedApprovalValue<bool>(event.payload, QStringLiteral("approved"));
    if ((!declineDays && subject.isEmpty()) || !approved)
        return std::nullopt;
    return ApprovalRecord{
        .id = QUuid::createUuid(),
        .turnId = event.turnId.toOptional(),
        .subject = subject,
        .approved = *approved,
        .answeredAt = event.createdAt.value_or(now),
        .approvalId = resolvedApprovalValue<QString>(event.payload, QStringLiteral("approval_id")),
        .eventId = event.eventId,
        .elsewhere = answeringPlatform(event.payload),
        .evidenceVersion = resolvedApprovalValue<qint64>(event.payload, QStringLiteral("evidence_version")),
        .declinedAutomaticallyAfterDays = declineDays,
    };
}

// Whether two records report the same answer: the same turn and decision,
// the same approval (by id when both know it, else by subject) and no
// conflicting version.
bool approvalRecordsReportSameAnswer(const ApprovalRecord &a, const ApprovalRecord &b)
{
    const bool sameApproval = a.approvalId && b.approvalId ? a.approvalId == b.approvalId : a.subject == b.subject;
    const bool sameVersion = !a.evidenceVersion || !b.evidenceVersion || a.evidenceVersion == b.evidenceVersion;
    return a.turnId == b.turnId && a.approved == b.approved && sameApproval && sameVersion;
}

// Whether the backend's record reports the answer that local was recorded for.
bool confirmsLocalAnswer(const ApprovalRecord &confirmed, const ApprovalRecord &local)
{
    return !local.eventId && approvalRecordsReportSameAnswer(confirmed, local);
}

} // namespace

void TurnAnswerer::recordApprovalAnswer(const ApprovalRecord &record, const QString &threadId)
{
    QList<ApprovalRecord> records = m_shared.records.approvalRecords().value(threadId);
    const bool reported = std::any_of(records.cbegin(), records.cend(),
        [&](const ApprovalRecord &kept) { return kept.eventId && approvalRecordsReportSameAnswer(kept, record); });
    if (reported)
        return;
    records.append(record);
    QMap<QString, QList<ApprovalRecord>> all = m_shared.records.approvalRecords();
    all.insert(threadId, std::move(records));
    m_shared.records.setApprovalRecords(std::move(all));
}

void TurnAnswerer::recordResolvedApprovals(const QList<ThreadsAPI::ThreadEvent> &events, const QString &threadId,
    const std::optional<QString> &userId)
{
    if (!userId)
        return;
    const QList<ApprovalRecord> current = m_shared.records.approvalRecords().value(threadId);
    QList<ApprovalRecord> records = current;
    const QDateTime now = m_shared.clock.now();
    for (const ThreadsAPI::ThreadEvent &event : events) {
        std::optional<ApprovalRecord> record = resolvedApprovalRecord(event, *userId, now);
        if (!record)
            continue;
        const auto confirmed = std::find_if(records.begin(), records.end(),
            [&](const ApprovalRecord &local) { return confirmsLocalAnswer(*record, local); });
        if (confirmed != records.end())
            records.erase(confirmed);
        const bool known = std::any_of(records.cbegin(), records.cend(),
            [&](const ApprovalRecord &kept) { return kept.eventId == record->eventId; });
        if (!known)
            records.append(std::move(*record));
    }
    if (records == current)
        return;
    QMap<QString, QList<ApprovalRecord>> all = m_shared.records.approvalRecords();
    all.insert(threadId, std::move(records));
    m_shared.records.setApprovalRecords(std::move(all));
}

} // namespace quorell
