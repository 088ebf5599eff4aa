#pragma once

#include "base/json/RawValue.h"
#include "models/tasks/TaskDueDate.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// A column of the task board. The payload carries the stage as text; the
// board maps it itself, so this is only ever written.
enum class TaskStage { backlog, inProgress, review };

constexpr auto rawValues(TaskStage)
{
    using S = TaskStage;
    return std::to_array<json::RawValue<S>>(
        {{S::backlog, "backlog"}, {S::inProgress, "in_progress"}, {S::review, "review"}});
}

enum class TaskReminderPreset { atDue, hourBefore, dayBefore };

constexpr auto rawValues(TaskReminderPreset)
{
    using P = TaskReminderPreset;
    return std::to_array<json::RawValue<P>>(
        {{P::atDue, "at_due"}, {P::hourBefore, "hour_before"}, {P::dayBefore, "day_before"}});
}

// Whether a pin holds, or waits for the user to keep or clear it.
enum class TaskPinState { active, review };

constexpr auto rawValues(TaskPinState)
{
    using S = TaskPinState;
    return std::to_array<json::RawValue<S>>({{S::active, "active"}, {S::review, "review"}});
}

enum class TaskPinPeriod { today, week };

constexpr auto rawValues(TaskPinPeriod)
{
    using P = TaskPinPeriod;
    return std::to_array<json::RawValue<P>>({{P::today, "today"}, {P::week, "week"}});
}

// Connected-app key ("github", "google_drive" ...) to the name a person reads.
const QHash<QString, QString> &taskAppDisplayNames();

struct TaskLabel
{
    QString name{};
    QString color{};

    static TaskLabel fromJson(const json::Reader &r);

    friend bool operator==(const TaskLabel &, const TaskLabel &) = default;
};

size_t qHash(const TaskLabel &label, size_t seed = 0);

// The outside item a task was gathered from: an issue, a pull request, a
// page, a message or a comment in a connected app.
struct TaskGatheredItem
{
    // "pull_request" marks a GitHub pull request; anything else from GitHub
    // is an issue.
    std::optional<QString> kind{};
    // The app a mention came from.
    std::optional<QString> app{};
    QUrl url{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> updatedAt{};
    std::optional<QList<TaskLabel>> labels{};
    std::optional<QString> repo{};
    std::optional<qint64> number{};
    std::optional<QString> identifier{};
    std::optional<QString> database{};
    // "a direct message" for a Slack direct message.
    std::optional<QString> channelLabel{};
    std::optional<QString> fileName{};
    std::optional<QString> pageTitle{};
    std::optional<QString> requestedBy{};
    // false when the item does not wait on the user.
    std::optional<bool> onYou{};

    static TaskGatheredItem fromJson(const json::Reader &r);

    friend bool operator==(const TaskGatheredItem &, const TaskGatheredItem &) = default;
};

// An outside item's app by its display name, and its address there.
struct TaskSourceLink
{
    QString appName{};
    QUrl url{};

    friend bool operator==(const TaskSourceLink &, const TaskSourceLink &) = default;
};

struct TaskItemPayload
{
    // A TaskStage raw value, or any other text as received.
    std::optional<QString> stage{};
    // "manual", an app key of taskAppDisplayNames, "mention" or other text.
    std::optional<QString> source{};
    std::optional<QString> createdBy{};
    std::optional<QString> handoffTurnId{};
    // As received; its form is the backend's.
    std::optional<QString> handedOffAt{};
    // Read from the key named by source, for an app source or a mention only.
    std::optional<TaskGatheredItem> item{};
    std::optional<TaskDueDate> dueDate{};
    // As received, "HH:MM" when the app set it.
    std::optional<QString> dueTime{};

    static TaskItemPayload fromJson(const json::Reader &r);

    // The outside item's app and address (TaskDisplayText.cpp).
    std::optional<TaskSourceLink> sourceLink() const;

    friend bool operator==(const TaskItemPayload &, const TaskItemPayload &) = default;
};

struct TaskPin
{
    QString taskId{};
    TaskPinPeriod period{TaskPinPeriod::today};
    QDateTime expiresAt{};
    TaskPinState state{TaskPinState::active};
    QDateTime updatedAt{};

    static TaskPin fromJson(const json::Reader &r);

    friend bool operator==(const TaskPin &, const TaskPin &) = default;
};

struct TaskReminder
{
    QString taskId{};
    // The preset it was set from, when it was.
    std::optional<TaskReminderPreset> preset{};
    QDateTime remindAt{};
    // The zone identifier it was set in.
    QString timeZone{};
    bool sent{false};

    static TaskReminder fromJson(const json::Reader &r);

    friend bool operator==(const TaskReminder &, const TaskReminder &) = default;
};

// One task of a task list as the backend returns it: added by hand, gathered
// from a connected app or made from a mention there. Identified by id; read
// only, its changes travel in the bodies of TaskRequests.h.
struct TaskItem
{
    using Payload = TaskItemPayload;
    using GatheredItem = TaskGatheredItem;

    QString id{};
    std::optional<QString> wyrleId{};
    std::optional<QString> threadId{};
    std::optional<QString> threadTitle{};
    std::optional<QString> title{};
    // Free text; "done" and "closed" mark a finished task.
    std::optional<QString> status{};
    Payload payload{};
    QDateTime createdAt{};
    std::optional<QDateTime> updatedAt{};
    // Whether changes are written back to the outside item.
    std::optional<bool> writesBack{};
    std::optional<TaskPin> pin{};
    std::optional<TaskReminder> reminder{};
    std::optional<QString> leadAgentId{};
    std::optional<QString> leadAgentName{};
    std::optional<QString> handoffAgentId{};
    std::optional<QString> handoffAgentName{};
    // Whether the task's thread belongs to another member.
    std::optional<bool> threadIsAnothers{};

    static TaskItem fromJson(const json::Reader &r);

    // The texts a task shows and hands to agents (TaskDisplayText.cpp).
    bool isDone() const;
    // The outside item's short name: "web#12", "ENG-4", "Slack #design" ...
    std::optional<QString> sourceLabel() const;
    // What kind of item it is, with its label: "GitHub pull request web#12".
    std::optional<QString> sourceKindText() const;
    std::optional<QString> mentionOriginText() const;
    // Where the task comes from, for the viewer (the signed-in user's id).
    QString originText(const std::optional<QString> &viewerId) const;
    // A GitHub pull request waiting on the user's review.
    std::optional<QString> reviewWaitingText() const;
    // What a change does to the outside item, for a task that writes back.
    std::optional<QString> writeBackText() const;
    // The task as one line for an agent.
    QString promptDescription() const;
    // The message that hands the task to an agent.
    QString handoffPrompt() const;
    // The outside item's dates where it has them, else the task's.
    QDateTime sourceCreatedAt() const;
    QDateTime sourceUpdatedAt() const;

    friend bool operator==(const TaskItem &, const TaskItem &) = default;
};

} // namespace quorell
