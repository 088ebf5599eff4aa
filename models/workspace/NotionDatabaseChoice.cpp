/*
 * Reads a Notion database choice from JSON, hashes its columns, and turns a choice that leaves
 * nothing to ask into a finished task-list mapping.
 */
#include "models/workspace/NotionDatabaseChoice.h"

#include "base/json/Reader.h"
#include "models/common/ValueHash.h"

namespace quorell {

NotionDatabaseChoice::Column NotionDatabaseChoice::Column::fromJson(const json::Reader &r)
{
    return Column{.id = r.required<QString>("id"), .name = r.required<QString>("name")};
}

NotionDatabaseChoice NotionDatabaseChoice::fromJson(const json::Reader &r)
{
    return NotionDatabaseChoice{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .people = r.required<QList<Column>>("people"),
        .statuses = r.required<QList<Column>>("statuses"),
        .dates = r.required<QList<Column>>("dates"),
    };
}

// Covers both fields that equality compares, so equal columns hash alike under the same seed.
size_t qHash(const NotionDatabaseChoice::Column &column, size_t seed)
{
    return hashing::hashFields(seed, column.id, column.name);
}

std::optional<WyrleAppResources::NotionTaskDatabase> NotionDatabaseChoice::automaticMapping() const
{
    // Exactly one person and one status column are needed, which also guarantees that constFirst()
    // below has an element. With 1, 1 and 0 date columns a mapping results; with 1, 1 and 2 the
    // due date would be ambiguous, so none does.
    if (people.size() != 1 || statuses.size() != 1 || dates.size() > 1)
        return std::nullopt;
    // Columns are recorded by id, not by name.
    return WyrleAppResources::NotionTaskDatabase{
        .id = id,
        .name = name,
        .assignee = people.constFirst().id,
        .status = statuses.constFirst().id,
        .due = dates.isEmpty() ? std::nullopt : std::optional(dates.constFirst().id),
    };
}

} // namespace quorell
