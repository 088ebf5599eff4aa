#pragma once

#include "models/timeline/AlongsideApproval.h"
#include "models/activity/AlongsideApprovalsOutcome.h"

namespace quorell {

// The life of the approval on screen: asking, then answered and leaving with
// how it was settled.
struct AlongsideApprovalsPhase
{
    enum class Kind { asking, answered, leaving };

    Kind kind = Kind::asking;
    // Only for answered and leaving.
    AlongsideApprovalsOutcome outcome{};

    friend bool operator==(const AlongsideApprovalsPhase &, const AlongsideApprovalsPhase &) = default;
};

// The approval on screen and its phase.
struct AlongsideApprovalsShowing
{
    AlongsideApproval approval{};
    AlongsideApprovalsPhase phase{};

    friend bool operator==(const AlongsideApprovalsShowing &, const AlongsideApprovalsShowing &) = default;
};

} // namespace quorell
