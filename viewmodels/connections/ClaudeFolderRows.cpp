/*
 * Joins the two folder lists by id alone, so a folder named differently in each still gives one
 * row, with the listed copy's data.
 */
#include "viewmodels/connections/ClaudeFolderRows.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell::ClaudeFolderRows {

QList<Row> rows(const std::optional<QList<ClaudeFolder>> &listed, const QList<ClaudeFolder> &allowed)
{
    QList<Row> result;
    QSet<QString> listedIds;
    for (const ClaudeFolder &folder : listed.value_or(QList<ClaudeFolder>{})) {
        listedIds.insert(folder.id);
        const bool on = std::any_of(allowed.cbegin(), allowed.cend(),
            [&folder](const ClaudeFolder &candidate) { return candidate.id == folder.id; });
        result.append({folder, on});
    }
    // Listed A and B with allowed B and C give A off, B on, C on.
    for (const ClaudeFolder &folder : allowed) {
        if (!listedIds.contains(folder.id))
            result.append({folder, true});
    }
    return result;
}

} // namespace quorell::ClaudeFolderRows
