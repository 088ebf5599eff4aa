/*
 * Picks the shared wyrles out of a list; with none, the result is empty.
 */
#include "models/workspace/SharedWyrles.h"

namespace quorell {

QList<Wyrle> filterSharedWyrles(const QList<Wyrle> &wyrles)
{
    QList<Wyrle> shared;
    for (const Wyrle &wyrle : wyrles) {
        if (wyrle.wyrleType == WyrleType::shared)
            shared.append(wyrle);
    }
    return shared;
}

} // namespace quorell
