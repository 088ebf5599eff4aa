/*
 * Settles one displayed state by a fixed order of checks in which the first match wins. The status
 * word is normalized once; a terminal turn is then decided on its own, and otherwise a stop under
 * way, a pending approval and the word itself are tried in turn. The asleep-Mac override touches
 * only the result read from the word, and only when isActive() accepts it.
 */
#include "models/turn/RunDisplayStatus.h"

#include "base/text/Whitespace.h"
#include "models/common/StatusWord.h"

namespace quorell {
namespace {

RunDisplayStatus endedStatus(const QString &word, const std::optional<QString> &failureReason)
{
    // Tested before the failure reason, so a cancelled turn that also carries a reason still shows
    // as cancelled.
    if (isOneOfWords(word, {"cancelled", "canceled"}))
        return RunDisplayStatus::cancelled;
    if (failureReason && !text::isBlank(*failureReason))
        return RunDisplayStatus::failed;
    if (isOneOfWords(word, {"failed", "error", "errored"}))
        return RunDisplayStatus::failed;
    // Any other word of a terminal turn ends here, even "running" when no failure reason is given.
    return RunDisplayStatus::completed;
}

RunDisplayStatus wordStatus(const QString &word)
{
    if (isOneOfWords(word, {"pending", "queued", "enqueued"}))
        return RunDisplayStatus::pending;
    if (isOneOfWords(word, {"starting", "connecting", "sending"}))
        return RunDisplayStatus::starting;
    if (isOneOfWords(word, {"finalizing", "finalising", "writing", "responding"}))
        return RunDisplayStatus::finalizing;
    if (isOneOfWords(word, {"waiting_for_approval", "awaiting_approval", "approval_required"}))
        return RunDisplayStatus::waitingForApproval;
    if (isOneOfWords(word, {"awaiting_user", "waiting_for_user", "needs_user"}))
        return RunDisplayStatus::awaitingUser;
    if (word == QLatin1String("agent_unreachable"))
        return RunDisplayStatus::agentUnreachable;
    if (word == QLatin1String("paused"))
        return RunDisplayStatus::paused;
    if (word == QLatin1String("held"))
        return RunDisplayStatus::held;
    // Unknown and empty words land here too. They count as active, so macAsleep can still override
    // them.
    return RunDisplayStatus::running;
}

} // namespace

RunDisplayStatus runDisplayStatus(QStringView status, bool isTerminal, const std::optional<QString> &failureReason,
    bool approvalPending, bool macAsleep)
{
    const QString word = normalizedRunStatusWord(status);
    if (isTerminal)
        return endedStatus(word, failureReason);
    // Ahead of the approval check, so an approval still open does not hide that the turn is being
    // stopped.
    if (isOneOfWords(word, {"cancelling", "canceling", "stopping"}))
        return RunDisplayStatus::cancelling;
    if (approvalPending)
        return RunDisplayStatus::waitingForApproval;
    const RunDisplayStatus result = wordStatus(word);
    // An asleep Mac cannot be working, whatever the backend last said.
    if (macAsleep && isActive(result))
        return RunDisplayStatus::macAsleep;
    return result;
}

bool isActive(RunDisplayStatus status)
{
    switch (status) {
    case RunDisplayStatus::pending:
    case RunDisplayStatus::starting:
    case RunDisplayStatus::running:
    case RunDisplayStatus::finalizing:
        return true;
    default:
        return false;
    }
}

} // namespace quorell
