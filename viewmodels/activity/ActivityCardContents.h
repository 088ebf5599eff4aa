#pragma once

#include "models/workspace/Wyrle.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// How an activity card draws its detail line: footnote text in the accent
// (water), tertiary semibold (ink), error (rust) or tertiary (secondary)
// colour.
enum class ActivityCardDetailStyle { water, ink, rust, secondary };

// What an activity card shows, besides its glyph.
struct ActivityCardContents
{
    QString title{};
    // The wyrle's name, shown even without an icon.
    QString wyrle{};
    // Only for its icon; none draws no icon and leaves no gap.
    std::optional<Wyrle> wyrleIcon{};
    std::optional<QString> detail{};
    ActivityCardDetailStyle detailStyle = ActivityCardDetailStyle::secondary;
    // Short text at the right end of the title line.
    std::optional<QString> trailing{};
    // Draws its own rounded surface, padded 12 by 14.
    bool framed = false;

    friend bool operator==(const ActivityCardContents &, const ActivityCardContents &) = default;
};

} // namespace quorell
