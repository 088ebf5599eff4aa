/*
 * Carries out the steps of a session change by handing each one to the app state, push service,
 * local agent, workspace store or place store it was constructed with. Most methods are plain
 * forwards, and those that take time return a task the caller awaits. The workspace and place
 * stores are reached through slots that may be empty, so their steps check the slot first and do
 * nothing when it is. The order of the steps across methods is the caller's to keep; only the end
 * of deregistering has an order of its own.
 */
#include "app/root/RootSessionCollaborators.h"

#include "localagent/service/LocalAgentService.h"
#include "base/async/GuardedAwait.h"
#include "base/ref/OptionalRef.h"
#include "platform/logging/LoggingCategory.h"
#include "services/appstate/AppState.h"
#include "services/notifications/PushNotificationService.h"
#include "services/place/PlaceStore.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcSession, "session")

} // namespace

// Keeps references to the two slots, not to the stores in them, so each later call finds whichever
// account's store is there at that moment. The slots and the services must outlive this object;
// the two callables are moved in and owned here.
RootSessionCollaborators::RootSessionCollaborators(const OptionalRef<WorkspaceStore> &workspace, AppState &appState,
    const OptionalRef<PlaceStore> &place, PushNotificationService &push, LocalAgentService &localAgent,
    std::function<void()> forgetWorkspaceFiles, ClaudeHelperClient::EndpointProvider helperEndpoint)
    : m_workspace(workspace)
    , m_appState(appState)
    , m_place(place)
    , m_push(push)
    , m_localAgent(localAgent)
    , m_forgetWorkspaceFiles(std::move(forgetWorkspaceFiles))
    , m_helperEndpoint(std::move(helperEndpoint))
{
}

void RootSessionCollaborators::appStateSetAsideWorkOf(const QString &userId)
{
    m_appState.setAsideComposerDrafts(userId);
}

void RootSessionCollaborators::appStateResetForSignOut()
{
    m_appState.resetForSignOut();
}

quint64 RootSessionCollaborators::signInEpoch() const
{
    return m_appState.signInEpoch();
}

void RootSessionCollaborators::loadOnboardingCompletion(const QString &userId)
{
    m_appState.loadOnboardingCompletion(userId);
}

bool RootSessionCollaborators::hasCompletedOnboarding() const
{
    return m_appState.hasCompletedOnboarding();
}

void RootSessionCollaborators::setHasCompletedOnboarding(bool completed)
{
    m_appState.setHasCompletedOnboarding(completed);
}

void RootSessionCollaborators::pushBeginDeregistering()
{
    m_push.setDeregistering(true);
}
void RootSessionCollaborators::pushResetForAccountChange()
{
    m_push.resetAccountState();
}

QCoro::Task<void> RootSessionCollaborators::pushReportPresence(bool foreground, QString accountId, CancellationToken)
{
    // The caller's bound ends its wait; the report itself is not cut short.
    return m_push.reportPresence(foreground, std::move(accountId));
}

QCoro::Task<void> RootSessionCollaborators::pushDisableDevice(QString accountId)
{
    return m_push.disablePushDevice(std::move(accountId));
}

void RootSessionCollaborators::pushEndDeregistering()
{
    // Registration comes last, so it runs with the deregistering flag lowered and the previous
    // registration cleared.
    m_push.setDeregistering(false);
    m_push.clearLastRegistration();
    m_push.registerDeviceIfNeeded();
}
void RootSessionCollaborators::forgetWorkspaceFiles()
{
    // At a switch the leaving account's store still lives, but it writes no
    // snapshot once another user is signed in: the removal comes after its last.
    m_forgetWorkspaceFiles();
}

void RootSessionCollaborators::loadDiskSnapshotIfNeeded()
{
    if (m_workspace)
        m_workspace->restoreFromDisk();
}

QCoro::Task<bool> RootSessionCollaborators::refreshBootstrap()
{
    // With an empty slot the answer is false and no refresh is started, so false alone does not
    // tell a caller that a refresh was tried.
    if (!m_workspace)
        co_return false;
    co_return co_await m_workspace->refreshBootstrap();
}

QCoro::Task<void> RootSessionCollaborators::placeStoreFlush(CancellationToken token)
{
    // The slot is read once, before the wait; with no place store the task finishes at once.
    if (m_place)
        co_await m_place->flush(std::move(token));
}

void RootSessionCollaborators::localAgentAdvanceSyncDebounceGeneration()
{
    m_localAgent.advanceSyncDebounceGeneration();
}

QCoro::Task<void> RootSessionCollaborators::localAgentForgetAccount()
{
    return m_localAgent.resetAccountBinding();
}

QCoro::Task<void> RootSessionCollaborators::localAgentCloseGatewayClients()
{
    return m_localAgent.cancelOpenClawRelayWork();
}

QCoro::Task<void> RootSessionCollaborators::endHelperAccountSession(quint64 stamp)
{
    // A session of its own, with no cookies. A helper that is not running
    // holds no account session, so a failure leaves nothing to end.
    const ClaudeHelperClient helper(m_helperEndpoint, ClaudeHelperClient::ephemeralSession());
    // The client is a local of this coroutine and so lives until the wait is over. A failure
    // arrives as a value in the result and is only logged, so the caller's remaining steps go on.
    const Settled<void> ended = co_await settled(helper.endAccountSession(stamp));
    if (ended.failure)
        qCDebug(lcSession, "helper app session end: not answered");
}

} // namespace quorell
