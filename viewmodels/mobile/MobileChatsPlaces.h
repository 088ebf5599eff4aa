#pragma once

#include "services/analytics/AnalyticsSurface.h"
#include "viewmodels/mobilechats/MobileChatsRoute.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Wyrle;

// One icon tile of the row of a wyrle's places under the chats tab's
// overview. Memory and the agents are no pushed place: memory is a flag of
// the chats view model and the agents a page of its path.
struct MobileChatsPlaceTile
{
    enum class Kind { place, memory, agents };

    QString label;
    QString symbol;
    Kind kind = Kind::place;
    std::optional<MobileWyrlePlace> place{};
    AnalyticsSurface surface = AnalyticsSurface::tasks;

    friend bool operator==(const MobileChatsPlaceTile &, const MobileChatsPlaceTile &) = default;
};

// The tiles in their order; "People" only for a shared wyrle.
QList<MobileChatsPlaceTile> mobileChatsPlaceTiles(const Wyrle &wyrle);

} // namespace quorell
