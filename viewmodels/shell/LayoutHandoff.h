#pragma once

#include "viewmodels/shell/CarriedPlace.h"

#include <optional>
#include <utility>

namespace quorell {

// The one place both layouts of the main content read when they build their
// state and write when their position changes. A plain value: writing it
// redraws nothing. Main thread only.
class LayoutHandoff final
{
public:
    const std::optional<CarriedPlace> &place() const { return m_place; }
    void setPlace(std::optional<CarriedPlace> place) { m_place = std::move(place); }

private:
    std::optional<CarriedPlace> m_place;
};

} // namespace quorell
