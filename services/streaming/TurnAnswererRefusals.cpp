/*
 * Carries the text of a refused approval to the session that can show it. A refusal goes straight
 * into a live session of its turn; otherwise it is stored under its thread, where it can be read
 * without being removed, until applyHeldApprovalRefusal moves it into a matching session. A
 * session shows the text only together with an evidence version, taken from the refusal or from
 * the approval it asks for. Dismissing a failure clears the error but keeps its version.
 */
#include "services/streaming/TurnAnswerer.h"

#include "services/streaming/TurnPresence.h"

#include <utility>

namespace quorell {

namespace {

// The refusal's own version, else that of the approval the session asks for.
std::optional<qint64> refusalEvidenceVersion(const std::optional<qint64> &given, const StreamingSession &session)
{
    // A given 7 wins over a session asking for 8; with none given the result is 8, and with no
    // request either it is empty.
    if (given)
        return given;
    return session.approvalRequest ? session.approvalRequest->evidenceVersion : std::nullopt;
}

void putApprovalRecovery(StreamingSession &session, const QString &turnId, qint64 evidenceVersion, const QString &text)
{
    session.approvalRecovery = StreamingSession::ApprovalRecovery{turnId, evidenceVersion, text};
    session.notify(StreamingSession::Field::waits);
}

} // namespace

void TurnAnswerer::recordApprovalRefusal(const QString &threadId, const QString &turnId,
    const std::optional<qint64> &evidenceVersion, const QString &text)
{
    if (const SessionPtr session = m_shared.registry.session(threadId); session && session->turnId() == turnId) {
        const std::optional<qint64> version = refusalEvidenceVersion(evidenceVersion, *session);
        // No approval to pin the text to: nothing is shown, so nothing is said.
        if (!version)
            return;
        putApprovalRecovery(*session, turnId, *version, text);
    } else {
        // Held until a session of this turn exists.
        QMap<QString, HeldApprovalRefusal> held = m_shared.records.refusedApprovalsAwaitingTurn();
        // One refusal is held per thread, so a later one replaces it, even for another turn.
        held.insert(threadId, HeldApprovalRefusal{turnId, evidenceVersion, text});
        m_shared.records.setRefusedApprovalsAwaitingTurn(std::move(held));
    }
    m_presence.announce(text);
}

void TurnAnswerer::applyHeldApprovalRefusal(const QString &threadId, StreamingSession &session)
{
    const auto found = m_shared.records.refusedApprovalsAwaitingTurn().constFind(threadId);
    if (found == m_shared.records.refusedApprovalsAwaitingTurn().cend() || session.turnId() != found->turnId)
        return;
    // Copied first, because the entry found is about to be removed from the records.
    const HeldApprovalRefusal refusal = found.value();
    QMap<QString, HeldApprovalRefusal> held = m_shared.records.refusedApprovalsAwaitingTurn();
    held.remove(threadId);
    // Removed even if no version is found below; the refusal is then dropped.
    m_shared.records.setRefusedApprovalsAwaitingTurn(std::move(held));
    // Announced when it was recorded.
    if (const std::optional<qint64> version = refusalEvidenceVersion(refusal.evidenceVersion, session))
        putApprovalRecovery(session, refusal.turnId, *version, refusal.text);
}

void TurnAnswerer::dismissApprovalFailure(const QString &threadId)
{
    const SessionPtr session = m_shared.registry.session(threadId);
    if (!session)
        return;
    // The failure stays known by its version, so the same approval does not
    // show it again.
    const std::optional<qint64> version = session->approvalFailureEvidenceVersion;
    // Nothing to do without an error when the flag already matches, such as version 5 already
    // dismissed, or no version and no dismissal.
    if (!session->error() && session->approvalFailureDismissed == version.has_value())
        return;
    const StreamingSession::NoticeHold hold = session->holdNotices();
    session->setError(std::nullopt);
    // Written after the error is cleared, so the version read earlier is what remains.
    session->approvalFailureEvidenceVersion = version;
    session->approvalFailureDismissed = version.has_value();
    session->notify(StreamingSession::Field::waits);
}

std::optional<QString> TurnAnswerer::refusedApprovalText(const QString &threadId, const QString &turnId,
    const std::optional<qint64> &evidenceVersion) const
{
    const auto found = m_shared.records.refusedApprovalsAwaitingTurn().constFind(threadId);
    if (found == m_shared.records.refusedApprovalsAwaitingTurn().cend() || found->turnId != turnId)
        return std::nullopt;
    // A refusal held without a version fits any request; one held for 4 fits neither 5 nor a
    // request without a version.
    if (found->evidenceVersion && found->evidenceVersion != evidenceVersion)
        return std::nullopt;
    return found->text;
}

} // namespace quorell
