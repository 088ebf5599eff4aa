#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// Where an approval stands, judged from its run's status.
enum class ApprovalDisplayState { pending, submitting, resolved, failed, stale };

constexpr auto rawValues(ApprovalDisplayState)
{
    using S = ApprovalDisplayState;
    return std::to_array<json::RawValue<S>>({
        {S::pending, "pending"},
        {S::submitting, "submitting"},
        {S::resolved, "resolved"},
        {S::failed, "failed"},
        {S::stale, "stale"},
    });
}

inline size_t qHash(ApprovalDisplayState state, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(state), seed);
}

// From the run's status word: a card is live (pending) only while the run says
// it waits for approval; once the run moves on, an unanswered card is stale.
ApprovalDisplayState approvalDisplayState(QStringView status, bool isTerminal,
    const std::optional<QString> &failureReason);

} // namespace quorell
