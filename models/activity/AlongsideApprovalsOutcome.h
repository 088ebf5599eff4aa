#pragma once

#include <QtCore/QString>

namespace quorell {

// How a question or approval shown beside a conversation was settled.
struct AlongsideApprovalsOutcome
{
    enum class Kind { chose, approved, denied, answered, noLongerWaiting };

    Kind kind = Kind::answered;
    // Only for `chose`: the choice made and whether it refused.
    QString choice{};
    bool denied = false;

    friend bool operator==(const AlongsideApprovalsOutcome &, const AlongsideApprovalsOutcome &) = default;
};

} // namespace quorell
