// The position that travels to and from the narrow layout.

#include "viewmodels/shell/ShellNavigator.h"

namespace quorell {

std::optional<CarriedPlace> ShellNavigator::carriedPlace() const
{
    if (!m_selectedWyrleId)
        return std::nullopt;
    CarriedPlace place{.wyrleId = *m_selectedWyrleId};
    if (const std::optional<WorkspaceTab> tab = currentPlace()) {
        if (const Thread *thread = tab->type().threadPayload())
            place.thread = *thread;
    }
    if (const auto visit = m_previousVisits.constFind(*m_selectedWyrleId); visit != m_previousVisits.cend())
        place.previousVisit = *visit;
    return place;
}

void ShellNavigator::adoptCarriedPlace(const CarriedPlace &place)
{
    m_keepsKeyboardDown = true;
    // The other layout already counted this visit; its previous visit comes along.
    m_recordsArrival = false;
    setSelectedWyrleId(place.wyrleId);
    m_recordsArrival = true;
    setPersonPlace(std::nullopt);
    setPreviousVisit(place.wyrleId, place.previousVisit);
    if (place.thread)
        setPlace(place.wyrleId, threadPlace(*place.thread));
    else
        removePlace(place.wyrleId);
}

} // namespace quorell
