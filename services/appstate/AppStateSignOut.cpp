#include "services/appstate/AppState.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/appstate/FlowValues.h"

#include <utility>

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
    m_flows->setInviteLinkEntryPoint(std::nullopt);
    m_flows->setConnectedAppSignIn(std::nullopt);
    m_flows->setConnectedAppSignInAttempt(std::nullopt);
    m_flows->setPendingHandoffNavigation(std::nullopt);
    m_dependencies.defaults.remove(pendingFanoutsKey);
    m_dependencies.defaults.remove(pendingCrossWyrleCopiesKey);
    m_flows->setPendingWyrleInviteError(std::nullopt);
    m_flows->setIsAcceptingWyrleInvite(false);
    // The staged invitation and any outside link still awaiting a yes were the old account's.
    setLinkAwaitingConfirmation(std::nullopt);
    clearStagedWyrleInvite();
    signOut.clearContentCaches();
    signOut.removeAssetThumbnails();
    TemporaryAssetFiles::purgeTemporaryFolders(signOut.temporaryFolder);
    m_keyCheck.resetKeyVerification(std::nullopt);
    m_keyCheck.startAutomaticKeyVerification(std::nullopt);
}

void AppState::setAsideComposerDrafts(const QString &userId)
{
    m_setAsideDrafts = SetAsideDrafts{.userId = userId, .drafts = m_composerDrafts};
}

void AppState::takeBackComposerDrafts(const std::optional<QString> &sessionId)
{
    // Nobody signed in yet: they wait on.
    if (!sessionId)
        return;
    std::optional<SetAsideDrafts> setAside = std::exchange(m_setAsideDrafts, std::nullopt);
    if (!setAside || setAside->userId != *sessionId)
        return;
    for (auto it = setAside->drafts.cbegin(); it != setAside->drafts.cend(); ++it)
        m_composerDrafts.insert(it.key(), it.value());
    ++m_composerDraftGeneration;
    m_notifier.notify(Field::draftThreadIds);
}

} // namespace quorell
