#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One run of an automation as a wyrle lists it. Identified by taskId, so the
// runs of one task share an identity. The overview tells apart "running",
// "failed", "skipped" for skipReason "grant_expired", other skips, and every
// other status as finished.
struct AutomationRun
{
    QString taskId{};
    QString taskTitle{};
    QString status{};
    QString time{};
    std::optional<QString> threadId{};
    std::optional<QString> messageId{};
    std::optional<QString> skipReason{};

    static AutomationRun fromJson(const json::Reader &r);

    const QString &id() const { return taskId; }
    // The run's time as an instant; nullopt when it is not an ISO 8601
    // timestamp, which the overview sorts as the most distant past.
    std::optional<QDateTime> date() const;

    bool operator==(const AutomationRun &) const = default;
};

size_t qHash(const AutomationRun &run, size_t seed = 0);

} // namespace quorell
