#include "services/appstate/AppState.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/files/TemporaryAssetFiles.h"

namespace quorell {

namespace {

// The asset fan-outs and cross-wyrle copies kept for a relaunch.
const QString pendingFanoutsKey = QStringLiteral("assetFanoutPendingOperations");
const QString pendingCrossWyrleCopiesKey = QStringLiteral("assetCrossWyrlePendingOperations");

} // namespace

void AppState::resetForSignOut()
{
    const Dependencies::SignOut &signOut = m_dependencies.signOut;

    // The epoch first: every result on its way for the old account is stale from here.
    ++m_signInEpoch;
    dropComposerDrafts();
    signOut.clearTaskOpenRequests();
    signOut.resetLastVisits();
    setThreads({});
    setWyrles({});
    setSelectedThread(std::nullopt);
    setVisibleThreadId(std::nullopt);
    publishPresenceThread();
    setSelectedWyrle(std::nullopt);
    clearOnboardingCompletion();
    setPendingDeepLink(std::nullopt);
    m_pendingDeepLinkEntryPoint = AnalyticsEntryPoint::unknown;
    m_inviteLinkEntryPoint.reset();
    setConnectedAppSignIn(std::nullopt);
    setConnectedAppSignInAttempt(std::nullopt);
    setPendingHandoffNavigation(std::nullopt);
    m_dependencies.defaults.remove(pendingFanoutsKey);
    m_dependencies.defaults.remove(pendingCrossWyrleCopiesKey);
    setPendingWyrleInviteError(std::nullopt);
    setIsAcceptingWyrleInvite(false);
    // The staged invitation and any outside link still awaiting a yes were the old account's.
    setLinkAwaitingConfirmation(std::nullopt);
    clearStagedWyrleInvite();
    signOut.clearContentCaches();
    signOut.resetAssetThumbnails();
    signOut.resetAssetSearchIndex();
    TemporaryAssetFiles::purgeTemporaryFolders(signOut.temporaryFolder);
    resetKeyVerification(std::nullopt);
    startAutomaticKeyVerification(std::nullopt);
}

} // namespace quorell
