/*
 * Carries a Slack send through its two backend steps, creating a draft and approving it, and turns
 * the answer into a phase. The prepared draft and its key are stored before the first wait, so a
 * try that fails midway is repeated from creation under the same key, and the status in the answer
 * tells how far the draft got. After each wait the attempt must still be current before any member
 * is touched. Only a draft that reached a final state other than sent is forgotten.
 */
#include "services/assets/appsend/AssetAppSendCoordinator.h"

#include "base/async/GuardedAwait.h"
#include "models/slack/SlackDraft.h"
#include "services/slack/SlackDraftStore.h"

namespace quorell {

QCoro::Task<void> AssetAppSendCoordinator::sendSlackDraft(CancellationToken token)
{
    if (!canSend() || !m_channelId)
        co_return;

    // A fresh id for each try makes every earlier one stale, and forgetAttempt has the same effect
    // by clearing it.
    const QUuid attemptId = QUuid::createUuid();
    m_attemptId = attemptId;
    setPhase(Phase::sending());

    AssetsAPI::SlackDraftRequest request;
    request.channelId = *m_channelId;
    request.text = m_markdown;
    request.files = m_reviewedFiles;
    request.connectedAccountId = m_binding.connectedAccountId;
    // What goes out is prepared.request, not necessarily the request just built. If the text was
    // edited after a try that got no answer, the earlier text is sent again under its earlier key.
    // The flag must be read here, before it is set below.
    const PreparedDraft prepared = appsend::nextSend(m_preparedDraft, std::move(request), m_requestSent);
    m_preparedDraft = prepared;
    m_requestSent = true;

    QCoro::Task<AssetsAPI::SlackDraftAnswer> creating =
        m_deps.createSlackDraft(m_asset.id, prepared.request, prepared.key, m_accountUserID, token);
    const Settled<AssetsAPI::SlackDraftAnswer> created = co_await guarded(this, settled(std::move(creating)));
    // Tested before the failure is read, so the error of a cancelled or superseded try can't
    // overwrite the phase of a newer one.
    if (!isCurrentAttempt(attemptId, token))
        co_return;
    if (created.failure) {
        failSend(created.failure);
        co_return;
    }
    const AssetsAPI::SlackDraftAnswer &answer = *created.value;

    SlackDraftResult result;
    if (answer.status == u"pending") {
        QCoro::Task<SlackDraftResult> approving = m_deps.approveSlackDraft(answer.draftId, m_accountUserID, token);
        Settled<SlackDraftResult> approved = co_await guarded(this, settled(std::move(approving)));
        if (!isCurrentAttempt(attemptId, token))
            co_return;
        if (approved.failure) {
            // The draft and key are kept. The next try asks for creation again under the same key
            // and approves only if the answer is still "pending".
            failSend(approved.failure);
            co_return;
        }
        result = std::move(*approved.value);
    } else if (answer.status == u"declined" || answer.status == u"expired") {
        // This draft can no longer be approved, so its key is dropped; repeating it would only ask
        // for the closed draft again.
        forgetDraft();
        setPhase(Phase::failed(appsend::draftClosedText()));
        co_return;
    } else if (answer.status == u"sending") {
        // On its way already: nothing to approve, and the outcome is open.
        result.status = SlackDraftResult::unknownStatus;
    } else {
        // Any other status counts as the final result and is passed on with its error code and
        // address, without an approval.
        result.status = answer.status;
        result.errorCode = answer.errorCode;
        result.externalURL = answer.externalURL;
    }
    settleSlackResult(result);
}

void AssetAppSendCoordinator::settleSlackResult(const SlackDraftResult &result)
{
    if (result.status == SlackDraftResult::sentStatus) {
        setPhase(Phase::sent(result.externalURL));
        // Only a message with an address is an export the asset can list.
        if (result.externalURL)
            postAppExportsDidChange();
    } else if (result.status == SlackDraftResult::unknownStatus) {
        setPhase(Phase::unknown());
    } else {
        // The outcome is settled and nothing was sent, so the next try may start a new draft under
        // a new key.
        forgetDraft();
        setPhase(Phase::failed(SlackDraftStore::resultText(result)));
    }
}

void AssetAppSendCoordinator::forgetDraft()
{
    // Both go together. With the draft kept and just the flag cleared, nextSend would still reuse
    // the old key for an unchanged request.
    m_preparedDraft.reset();
    m_requestSent = false;
}

} // namespace quorell
