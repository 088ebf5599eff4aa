#pragma once

#include "models/workspace/WyrleAppResources.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// A Notion database that could serve as a wyrle's task list, with the
// columns that could hold the assignee, the status and the due date.
// Identified by `id`.
struct NotionDatabaseChoice
{
    // Identified by `id`.
    struct Column
    {
        QString id{};
        QString name{};

        static Column fromJson(const json::Reader &r);
        bool operator==(const Column &) const = default;
    };

    QString id{};
    QString name{};
    // Person columns, one of which names the assignee.
    QList<Column> people{};
    QList<Column> statuses{};
    QList<Column> dates{};

    // The task list this database is without asking: one person column,
    // one status column and at most one date column; absent otherwise.
    std::optional<WyrleAppResources::NotionTaskDatabase> automaticMapping() const;

    static NotionDatabaseChoice fromJson(const json::Reader &r);
    bool operator==(const NotionDatabaseChoice &) const = default;
};

size_t qHash(const NotionDatabaseChoice::Column &column, size_t seed = 0);

} // namespace quorell
