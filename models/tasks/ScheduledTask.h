#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json { class Reader; }

// The last run of an automation. Times stay the text the server sent.
struct ScheduledTaskLastRun
{
    QString status{};
    QString time{};
    std::optional<QString> messageId{};
    std::optional<QString> threadId{};

    static ScheduledTaskLastRun fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ScheduledTaskLastRun &) const = default;
};

size_t qHash(const ScheduledTaskLastRun &run, size_t seed = 0);

// An automation: a prompt the backend runs for the user on a schedule.
// Identified by id; times stay the text the server sent, and schedule types
// and automation states beyond the known ones are kept as sent.
struct ScheduledTask
{
    QString id{};
    QString title{};
    QString prompt{};
    QString scheduleType{};
    QString timeOfDay{};
    QString timezone{};
    // 0 is Monday.
    std::optional<QList<qint64>> daysOfWeek{};
    QString nextFireAt{};
    std::optional<QString> threadId{};
    std::optional<QString> agentRoleId{};
    bool isActive{false};
    QString createdAt{};
    QString updatedAt{};
    std::optional<QString> lastFiredAt{};
    std::optional<ScheduledTaskLastRun> lastRun{};
    std::optional<QString> automationStatus{};
    std::optional<QString> automationExpiresAt{};
    std::optional<QString> wyrleId{};

    static ScheduledTask fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ScheduledTask &) const = default;
};

size_t qHash(const ScheduledTask &task, size_t seed = 0);

} // namespace quorell
