#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// The one displayed state of an agent turn. The first four cases are the
// active ones; the order is also that of allCases<RunDisplayStatus>()
// (models/common/EnumCases.h).
enum class RunDisplayStatus {
    pending,
    starting,
    running,
    finalizing,
    waitingForApproval,
    awaitingUser,
    agentUnreachable,
    paused,
    held,
    macAsleep,
    cancelling,
    completed,
    failed,
    cancelled,
};

// Raw values are the case names, not the backend's words: backend words are
// read only through runDisplayStatus().
constexpr auto rawValues(RunDisplayStatus)
{
    using S = RunDisplayStatus;
    return std::to_array<json::RawValue<S>>({
        {S::pending, "pending"},
        {S::starting, "starting"},
        {S::running, "running"},
        {S::finalizing, "finalizing"},
        {S::waitingForApproval, "waitingForApproval"},
        {S::awaitingUser, "awaitingUser"},
        {S::agentUnreachable, "agentUnreachable"},
        {S::paused, "paused"},
        {S::held, "held"},
        {S::macAsleep, "macAsleep"},
        {S::cancelling, "cancelling"},
        {S::completed, "completed"},
        {S::failed, "failed"},
        {S::cancelled, "cancelled"},
    });
}

inline size_t qHash(RunDisplayStatus status, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(status), seed);
}

// Folds the backend's status word and the facts the client holds into the
// displayed state. Callers that lack a fact pass false or nullopt.
RunDisplayStatus runDisplayStatus(QStringView status, bool isTerminal, const std::optional<QString> &failureReason,
    bool approvalPending, bool macAsleep);

// pending, starting, running or finalizing.
bool isActive(RunDisplayStatus status);

} // namespace quorell
