#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace quorell {

struct Wyrle;

// The wyrles in display order: those whose id is in order first, by their
// first position in it, then the rest as given; default wyrles lead either way.
QList<Wyrle> sortWyrlesByOrder(const QList<Wyrle> &wyrles, const QStringList &order);

// The ids of wyrles (already sorted as shown) after the user dropped wyrleId
// at index. A default wyrle, or an id not in the list, leaves them as they
// are; another wyrle goes to index, kept behind the default wyrles and
// within the list.
QStringList reorderWyrleIds(const QString &wyrleId, qsizetype index, const QList<Wyrle> &wyrles);

} // namespace quorell
