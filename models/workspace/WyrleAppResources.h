#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// What the agents of a wyrle may use in one bound app; each app uses its own
// fields. Every field is optional, and absent differs from empty: absent
// `pages` is every page shared with the app, empty `pages` is none. An
// all-absent set is {}. The nested records are identified by `id`.
struct WyrleAppResources
{
    // A Google Drive file, or a single Figma file.
    struct DriveFile
    {
        QString id{};
        QString name{};

        static auto jsonFields(); // WyrleAppResourcesFields.h
        static DriveFile fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const DriveFile &) const = default;
    };

    // A Figma project: files added to it later are reachable too.
    struct FigmaFolder
    {
        QString id{};
        QString name{};

        static auto jsonFields(); // WyrleAppResourcesFields.h
        static FigmaFolder fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const FigmaFolder &) const = default;
    };

    struct LinearTeam
    {
        QString id{};
        QString name{};

        static auto jsonFields(); // WyrleAppResourcesFields.h
        static LinearTeam fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const LinearTeam &) const = default;
    };

    struct SlackChannel
    {
        QString id{};
        QString name{};

        static auto jsonFields(); // WyrleAppResourcesFields.h
        static SlackChannel fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const SlackChannel &) const = default;
    };

    struct NotionPage
    {
        QString id{};
        QString title{};

        static auto jsonFields(); // WyrleAppResourcesFields.h
        static NotionPage fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const NotionPage &) const = default;
    };

    // A database used as a task list, with the ids of its assignee (a person
    // column), status and, when chosen, due-date columns.
    struct NotionTaskDatabase
    {
        QString id{};
        QString name{};
        QString assignee{};
        QString status{};
        std::optional<QString> due{};

        static auto jsonFields(); // WyrleAppResourcesFields.h
        static NotionTaskDatabase fromJson(const json::Reader &r);
        QJsonObject toJson() const;
        bool operator==(const NotionTaskDatabase &) const = default;
    };

    // GitHub, by name; absent: every repository the account can open.
    std::optional<QStringList> allowedRepos{};
    // Google Drive (absent: every file) or Figma.
    std::optional<QList<DriveFile>> files{};
    std::optional<QList<FigmaFolder>> folders{};
    std::optional<QList<LinearTeam>> teams{};
    std::optional<QList<NotionPage>> pages{};
    std::optional<QList<NotionTaskDatabase>> taskDatabases{};
    // Slack: channels to search and read, whether direct messages count too,
    // where summaries may go, where mentions are answered and by which agent.
    std::optional<QList<SlackChannel>> channels{};
    std::optional<bool> includeDms{};
    std::optional<QList<SlackChannel>> summaryChannels{};
    std::optional<QList<SlackChannel>> replyChannels{};
    std::optional<QString> answerAgentId{};

    static auto jsonFields(); // WyrleAppResourcesFields.h
    static WyrleAppResources fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleAppResources &) const = default;
};

} // namespace quorell
