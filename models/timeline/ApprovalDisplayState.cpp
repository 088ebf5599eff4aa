#include "models/timeline/ApprovalDisplayState.h"

#include "base/text/Whitespace.h"
#include "models/common/StatusWord.h"

namespace quorell {

ApprovalDisplayState approvalDisplayState(QStringView status, bool isTerminal,
    const std::optional<QString> &failureReason)
{
    using S = ApprovalDisplayState;
    if (failureReason && !text::isBlank(*failureReason))
        return S::failed;
    const QString word = normalizedRunStatusWord(status);
    if (isTerminal) {
        if (isOneOfWords(word, {"failed", "error", "errored"}))
            return S::failed;
        if (isOneOfWords(word, {"cancelled", "canceled", "stale", "expired", "unavailable"}))
            return S::stale;
        return S::resolved;
    }
    if (isOneOfWords(word, {"submitting", "resolving", "resuming", "continuing"}))
        return S::submitting;
    if (isOneOfWords(word, {"resolved", "approved", "approval_resolved", "approval_responded"}))
        return S::resolved;
    if (isOneOfWords(word, {"failed", "error", "errored", "approval_failed"}))
        return S::failed;
    if (isOneOfWords(word, {"stale", "expired", "unavailable", "cancelled", "canceled"}))
        return S::stale;
    // Every word the run status reads as waiting for approval keeps the card
    // answerable, "approval_required" included: otherwise the status line
    // would say the run waits while the card offers no way to answer.
    if (isOneOfWords(word, {"awaiting_user", "awaiting_approval", "waiting_for_approval", "approval_required"}))
        return S::pending;
    return S::stale;
}

} // namespace quorell
