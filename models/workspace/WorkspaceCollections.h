#pragma once

#include <QtCore/QList>

namespace quorell {

struct Thread;
struct Wyrle;

// Newest first by last message, else creation; stable, so threads with the
// same date keep their order.
void sortThreadsByRecency(QList<Thread> &threads);

// wyrles with the first wyrle of the same id replaced in place, or with wyrle
// appended when none has its id.
QList<Wyrle> upsertWyrle(const Wyrle &wyrle, QList<Wyrle> wyrles);
// upsertWyrle of each addition in turn, starting from base.
QList<Wyrle> upsertWyrles(QList<Wyrle> base, const QList<Wyrle> &additions);

} // namespace quorell
