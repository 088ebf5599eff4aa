#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// An item of a connected app that mentions the user and waits to be answered
// "Mine" (make it a task) or "Not Mine". Identified by id.
struct TaskMention
{
    // The item's key within its app.
    QString key{};
    // The app's key, as in taskAppDisplayNames.
    QString app{};
    // The wyrle whose connection found it; the answer goes there.
    QString wyrleId{};
    QString kind{};
    QString title{};
    // Sent back with the answer.
    QString reference{};
    // Where in the app it lives.
    QString scope{};
    QUrl url{};
    std::optional<QString> authorName{};
    std::optional<QString> text{};
    QDateTime at{};

    static auto jsonFields(); // TaskMentionFields.h
    static TaskMention fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // app + ":" + key.
    QString id() const;
    // The app's display name, or its key when the table has none.
    QString appDisplayName() const;

    friend bool operator==(const TaskMention &, const TaskMention &) = default;
};

// An app whose items were not all checked this time; reason "failed",
// "no_comment_access" or another code of a partial check.
struct TaskMentionsIncomplete
{
    QString app{};
    QString reason{};
    std::optional<QStringList> unchecked{};

    static auto jsonFields(); // TaskMentionFields.h
    static TaskMentionsIncomplete fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const TaskMentionsIncomplete &, const TaskMentionsIncomplete &) = default;
};

// The mentions waiting for an answer and the apps only partly checked.
struct TaskMentions
{
    using Incomplete = TaskMentionsIncomplete;

    QList<TaskMention> mentions{};
    QList<Incomplete> incomplete{};

    static auto jsonFields(); // TaskMentionFields.h
    static TaskMentions fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const TaskMentions &, const TaskMentions &) = default;
};

} // namespace quorell
