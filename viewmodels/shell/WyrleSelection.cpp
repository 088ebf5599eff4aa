/*
 * Replaces a selection the list does not hold by handing the navigator a fallback wyrle together
 * with the ids of the whole list.
 */
#include "viewmodels/shell/WyrleSelection.h"

#include "models/workspace/Wyrle.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

void ensureWyrleSelection(ShellNavigator &navigator, const QList<Wyrle> &wyrles)
{
    if (wyrles.isEmpty())
        return;
    const std::optional<QString> &selected = navigator.selectedWyrleId();
    if (selected && std::ranges::any_of(wyrles, [&](const Wyrle &wyrle) { return wyrle.id == *selected; }))
        return;
    const auto fallback = std::ranges::find_if(wyrles, &Wyrle::isDefault);
    QSet<QString> ids;
    for (const Wyrle &wyrle : wyrles)
        ids.insert(wyrle.id);
    // The early return for an empty list guarantees that first() exists here.
    navigator.restoreSelection(fallback != wyrles.cend() ? fallback->id : wyrles.first().id, ids);
}

} // namespace quorell
