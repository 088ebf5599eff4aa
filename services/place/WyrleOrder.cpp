/*
 * Turns a stored list of ids into a display order, and a drop into a new list of ids. Both keep
 * default wyrles in front.
 */
#include "services/place/WyrleOrder.h"

#include "models/workspace/Wyrle.h"

#include <QtCore/QHash>

#include <algorithm>

namespace quorell {

QList<Wyrle> sortWyrlesByOrder(const QList<Wyrle> &wyrles, const QStringList &order)
{
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // With order a, b, a the id a keeps position 0.
        if (!positions.contains(order[i]))
            positions.insert(order[i], i);
    }
    QList<Wyrle> ordered;
    QList<Wyrle> rest;
    for (const Wyrle &wyrle : wyrles)
        (positions.contains(wyrle.id) ? ordered : rest).append(wyrle);
    std::stable_sort(ordered.begin(), ordered.end(),
        [&positions](const Wyrle &a, const Wyrle &b) { return positions.value(a.id) < positions.value(b.id); });
    ordered.append(rest);
    // Runs last so that defaults lead even when the order names them later; being stable, it keeps
    // both groups sorted.
    std::stable_partition(ordered.begin(), ordered.end(), [](const Wyrle &wyrle) { return wyrle.isDefault; });
    return ordered;
}

QStringList reorderWyrleIds(const QString &wyrleId, qsizetype index, const QList<Wyrle> &wyrles)
{
    QStringList ids;
    qsizetype defaults = 0;
    bool movedIsDefault = false;
    for (const Wyrle &wyrle : wyrles) {
        ids.append(wyrle.id);
        if (wyrle.isDefault) {
            ++defaults;
            movedIsDefault = movedIsDefault || wyrle.id == wyrleId;
        }
    }
    const qsizetype from = ids.indexOf(wyrleId);
    if (movedIsDefault || from < 0)
        return ids;
    ids.removeAt(from);
    // With one default and three ids left after the removal, index 0 becomes 1 and index 9 becomes
    // 3.
    ids.insert(std::clamp(index, defaults, ids.size()), wyrleId);
    return ids;
}

} // namespace quorell
