/*
 * Sends the content to Notion or Google in a single request, and routes Slack to its draft flow.
 * The request is built from the current state, then exchanged for the earlier prepared one if that
 * already went out. The reply counts only while the attempt is current, and it ends in the sent,
 * failed or unknown phase.
 */
#include "services/assets/appsend/AssetAppSendCoordinator.h"

#include "base/async/GuardedAwait.h"

namespace quorell {

QCoro::Task<void> AssetAppSendCoordinator::send(CancellationToken token)
{
    // Slack has no app word, so it must branch off before appWord is asked, or the guard below
    // would end the send silently.
    if (m_destination == AssetSendDestination::slack) {
        co_await sendSlackDraft(std::move(token));
        co_return;
    }
    const std::optional<QString> app = appsend::appWord(m_destination);
    if (!canSend() || !app)
        co_return;

    const QUuid attemptId = QUuid::createUuid();
    m_attemptId = attemptId;
    setPhase(Phase::sending());

    AssetsAPI::AppSendRequest request;
    request.app = *app;
    request.title = appsend::sentTitle(m_asset.title);
    request.markdown = m_markdown;
    if (m_destination == AssetSendDestination::notion)
        request.parentPageId = m_parentPageId;
    request.files = m_reviewedFiles;
    request.contentFileId = m_contentFileId;
    request.connectedAccountId = m_binding.connectedAccountId;
    const PreparedAppSend prepared = appsend::nextSend(m_prepared, std::move(request), m_requestSent);
    m_prepared = prepared;
    // Set before the wait, because a request that fails may still have reached the backend. From
    // here on, a changed parent page or text no longer alters what a retry sends.
    m_requestSent = true;

    QCoro::Task<AssetsAPI::AppSendResult> sending =
        m_deps.send(m_asset.id, prepared.request, prepared.key, m_accountUserID, token);
    const Settled<AssetsAPI::AppSendResult> sent = co_await guarded(this, settled(std::move(sending)));
    if (!isCurrentAttempt(attemptId, token))
        co_return;
    if (sent.failure) {
        failSend(sent.failure);
        co_return;
    }
    const AssetsAPI::AppSendResult &result = *sent.value;
    // A reply without "sent" is no proof of failure, so it is shown as unknown and the prepared
    // request is kept.
    if (result.status == u"sent") {
        setPhase(Phase::sent(result.externalURL));
        postAppExportsDidChange();
    } else {
        setPhase(Phase::unknown());
    }
}

// Shared with the Slack flow. It leaves the prepared request and its key untouched, which is what
// makes a retry a repeat.
void AssetAppSendCoordinator::failSend(const std::exception_ptr &error)
{
    setPhase(Phase::failed(appsend::failureText(error, m_destination)));
}

} // namespace quorell
