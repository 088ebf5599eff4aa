/*
 * Builds a task and its nested records from JSON. Each fromJson reads its own keys and asks the
 * reader for the record types below it, so reading one TaskItem descends through the payload to
 * the gathered item and its labels, and separately to the pin and the reminder. The app name table
 * serves two ends: its values are names for display, and its keys decide which payload sources
 * have an item to read.
 */
#include "models/tasks/TaskItem.h"

#include "base/json/Reader.h"
#include "models/common/URLCodec.h"
#include "models/common/ValueHash.h"

namespace quorell {

const QHash<QString, QString> &taskAppDisplayNames()
{
    // Built on the first call and shared from then on. Callers may combine results of separate
    // calls, as sourceLink does when it compares an iterator from one call with the end from
    // another. Adding an app here also makes TaskItemPayload::fromJson read an item for that
    // source.
    static const QHash<QString, QString> names{
        {QStringLiteral("github"), QStringLiteral("GitHub")},
        {QStringLiteral("linear"), QStringLiteral("Linear")},
        {QStringLiteral("notion"), QStringLiteral("Notion")},
        {QStringLiteral("slack"), QStringLiteral("Slack")},
        {QStringLiteral("google_drive"), QStringLiteral("Google Drive")},
    };
    return names;
}

TaskLabel TaskLabel::fromJson(const json::Reader &r)
{
    return TaskLabel{.name = r.required<QString>("name"), .color = r.required<QString>("color")};
}

size_t qHash(const TaskLabel &label, size_t seed)
{
    // Covers the same two members that equality compares, so equal labels hash alike.
    return hashing::hashFields(seed, label.name, label.color);
}

TaskGatheredItem TaskGatheredItem::fromJson(const json::Reader &r)
{
    // Only the address is required, since which other keys matter depends on the app: sourceLabel
    // uses repo and number for GitHub, identifier for Linear and channel_label for Slack. The
    // initializers must stay in the order the members are declared.
    return TaskGatheredItem{
        .kind = r.optional<QString>("kind"),
        .app = r.optional<QString>("app"),
        .url = r.required<QUrl>("url"),
        .createdAt = r.optional<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
        .labels = r.optional<QList<TaskLabel>>("labels"),
        .repo = r.optional<QString>("repo"),
        .number = r.optional<qint64>("number"),
        .identifier = r.optional<QString>("identifier"),
        .database = r.optional<QString>("database"),
        .channelLabel = r.optional<QString>("channel_label"),
        .fileName = r.optional<QString>("file_name"),
        .pageTitle = r.optional<QString>("page_title"),
        .requestedBy = r.optional<QString>("requested_by"),
        .onYou = r.optional<bool>("on_you"),
    };
}

TaskItemPayload TaskItemPayload::fromJson(const json::Reader &r)
{
    // The item is left out here because its key is known only once source has been read.
    TaskItemPayload payload{
        .stage = r.optional<QString>("stage"),
        .source = r.optional<QString>("source"),
        .createdBy = r.optional<QString>("created_by"),
        .handoffTurnId = r.optional<QString>("handoff_turn_id"),
        .handedOffAt = r.optional<QString>("handed_off_at"),
        .dueDate = r.optional<TaskDueDate>("due_date"),
        .dueTime = r.optional<QString>("due_time"),
    };
    // The item sits under the key the source names; any other key of the
    // payload is not read, even when it holds an object.
    if (payload.source
        && (taskAppDisplayNames().contains(*payload.source) || *payload.source == QLatin1StringView("mention")))
        payload.item = r.optional<TaskGatheredItem>(*payload.source);
    // With source "github" the item came from the key "github", and with "mention" from "mention".
    // For "manual", an unlisted source or none it stays empty, and then sourceLink and
    // TaskItem::sourceLabel give nothing.
    return payload;
}

TaskPin TaskPin::fromJson(const json::Reader &r)
{
    return TaskPin{
        .taskId = r.required<QString>("task_id"),
        .period = r.required<TaskPinPeriod>("period"),
        .expiresAt = r.required<QDateTime>("expires_at"),
        .state = r.required<TaskPinState>("state"),
        .updatedAt = r.required<QDateTime>("updated_at"),
    };
}

TaskReminder TaskReminder::fromJson(const json::Reader &r)
{
    // The preset alone is optional: remind_at holds the moment itself, so a reminder set without a
    // preset is still complete.
    return TaskReminder{
        .taskId = r.required<QString>("task_id"),
        .preset = r.optional<TaskReminderPreset>("preset"),
        .remindAt = r.required<QDateTime>("remind_at"),
        .timeZone = r.required<QString>("time_zone"),
        .sent = r.required<bool>("sent"),
    };
}

TaskItem TaskItem::fromJson(const json::Reader &r)
{
    // The creation date is required because sourceCreatedAt and sourceUpdatedAt end in it when no
    // other date is there. The flags stay optional so that an absent one can be told from false;
    // the display texts act on writes_back and thread_is_anothers only when they are true.
    return TaskItem{
        .id = r.required<QString>("id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .threadTitle = r.optional<QString>("thread_title"),
        .title = r.optional<QString>("title"),
        .status = r.optional<QString>("status"),
        .payload = r.required<TaskItemPayload>("payload"),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
        .writesBack = r.optional<bool>("writes_back"),
        .pin = r.optional<TaskPin>("pin"),
        .reminder = r.optional<TaskReminder>("reminder"),
        .leadAgentId = r.optional<QString>("lead_agent_id"),
        .leadAgentName = r.optional<QString>("lead_agent_name"),
        .handoffAgentId = r.optional<QString>("handoff_agent_id"),
        .handoffAgentName = r.optional<QString>("handoff_agent_name"),
        .threadIsAnothers = r.optional<bool>("thread_is_anothers"),
    };
}

} // namespace quorell
