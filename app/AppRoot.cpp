/*
 * Owns the RootObjects and hands out the objects inside it, which are grouped as platform,
 * session, chats and screens. The accessors make nothing and look the object up on each call.
 * Objects that are there whether or not somebody is signed in come back as plain references; most
 * account objects come back as something that can be empty, and two go through signedInObject.
 * openHandedOverLink is the one method with real logic: it routes a link to a waiting flow or to
 * the screens. Nothing handed out may be used after the AppRoot is gone.
 */
#include "app/AppRoot.h"

#include "app/root/RootObjects.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/info/BuildInfoDictionary.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "services/account/SignedInObject.h"
#include "services/provideraccounts/OpenRouterPKCE.h"
#include "viewmodels/connectedapps/GooglePickerCallback.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>

namespace quorell {

// QCoreApplication::exit only tells the event loop to return, here with code 0. The process does
// not stop on the spot, and code after the loop still runs.
AppRoot::Platform AppRoot::systemPlatform()
{
    return Platform{
        .info = std::make_unique<BuildInfoDictionary>(),
        .userDefaults = std::make_unique<SettingsUserDefaults>(),
        .secrets = std::make_unique<KeychainSecretStore>(),
        .folders = AppFolders::standard(),
        .terminate = [] { QCoreApplication::exit(0); },
    };
}

// Platform holds unique_ptr members and so cannot be copied; a caller has to move it in and gives
// up its stores for good.
AppRoot::AppRoot(Platform platform)
    : m_objects(std::make_unique<RootObjects>(std::move(platform)))
{
}

// Defined here because the header only declares RootObjects, and unique_ptr needs the complete
// type to delete it. Defaulting it in the header would not compile for code that includes only
// that.
AppRoot::~AppRoot() = default;

Clock &AppRoot::clock()
{
    return m_objects->platform.clock;
}
NotificationBus &AppRoot::notifications()
{
    return m_objects->platform.notifications;
}
RunLoopObservers &AppRoot::runLoop()
{
    return m_objects->platform.runLoop;
}
Signposter &AppRoot::signposter()
{
    return m_objects->platform.signposter;
}
Journeys &AppRoot::journeys()
{
    return m_objects->platform.journeys;
}
// The info, the user defaults and the secrets are reached through pointers that are dereferenced
// without a test, so the Platform given to the constructor must have all three set, doubles in
// tests included.
const InfoDictionary &AppRoot::info()
{
    return *m_objects->platform.info;
}
UserDefaults &AppRoot::userDefaults()
{
    return *m_objects->platform.userDefaults;
}
SecretStore &AppRoot::secrets()
{
    return *m_objects->platform.secrets;
}
net::HTTPTransport &AppRoot::transport()
{
    return m_objects->platform.transport;
}
IdentityClient &AppRoot::identity()
{
    return m_objects->platform.identity;
}
AnalyticsService &AppRoot::analytics()
{
    return m_objects->platform.analytics;
}
AccessibilityAnnouncer &AppRoot::announcer()
{
    return m_objects->platform.announcer;
}
Clipboard &AppRoot::clipboard()
{
    return m_objects->platform.clipboard;
}
LiveActivityService &AppRoot::liveActivities()
{
    return m_objects->platform.liveActivities;
}
CurrentAccount &AppRoot::currentAccount()
{
    return m_objects->session.currentAccount;
}
APIClient &AppRoot::api()
{
    return m_objects->session.api;
}
EncryptionService &AppRoot::encryption()
{
    return m_objects->session.encryption;
}
AuthService &AppRoot::auth()
{
    return m_objects->session.auth;
}
// Whether there is an object is decided at the moment of the call. Ask again after a sign-in or
// sign-out instead of keeping the result; the same holds for the other account accessors.
OptionalRef<PlaceStore> AppRoot::placeStore()
{
    return m_objects->session.accountPlace;
}
OptionalRef<WorkspaceStore> AppRoot::workspace()
{
    return m_objects->session.accountWorkspace;
}
OptionalRef<WaitingWork> AppRoot::waitingWork()
{
    return m_objects->session.accountWaitingWork;
}
SystemBrowserAuthenticationSession &AppRoot::webAuthentication()
{
    return m_objects->platform.webAuthentication;
}
// A session of its own beside webAuthentication, so a picker and a sign-in can wait at the same
// time. openHandedOverLink decides which of them a callback belongs to.
SystemBrowserAuthenticationSession &AppRoot::googlePickerWebAuthentication()
{
    return m_objects->platform.googlePickerWebAuthentication;
}
ChangeFeedClient &AppRoot::changeFeed()
{
    return m_objects->session.changeFeed;
}
OptionalRef<ChatService> AppRoot::chat()
{
    return m_objects->session.accountChat;
}
// Gives a plain reference, so there is no empty result to test as with chat(). A caller that may
// run while signed out has to expect the error instead, and likewise with sendQueue().
ChatStreamingManager &AppRoot::streaming()
{
    return signedInObject(m_objects->session.accountStreaming);
}
SignedInProviderAccounts &AppRoot::providerAccounts()
{
    return m_objects->session.providerAccounts;
}
OptionalRef<UsageService> AppRoot::usage()
{
    return m_objects->session.accountUsage;
}
OptionalRef<ProviderReadinessStore> AppRoot::readiness()
{
    return m_objects->session.accountReadiness;
}
SendQueue &AppRoot::sendQueue()
{
    return signedInObject(m_objects->session.accountSendQueue);
}
// A bare pointer that is null while signed out, so test it before use; chatViewModels() works the
// same way.
ThreadService *AppRoot::threads()
{
    return m_objects->session.accountThreads.pointer();
}
ChatViewModelFactory *AppRoot::chatViewModels()
{
    return m_objects->session.accountChatViewModels.pointer();
}
VoiceSubmissionRegistry &AppRoot::voiceSubmissions()
{
    return m_objects->screens.voiceSubmissions;
}
VisibleThreadCounts &AppRoot::visibleThreads()
{
    return m_objects->screens.visibleThreads;
}
MainWindow &AppRoot::mainWindow()
{
    return m_objects->screens.mainWindow;
}
AppDelegate &AppRoot::appDelegate()
{
    return m_objects->session.appDelegate;
}
InProcessRemotePush &AppRoot::remotePush()
{
    return m_objects->session.remotePush;
}
PushNotificationService &AppRoot::pushNotifications()
{
    return m_objects->session.push;
}
QuitCoordinator &AppRoot::quitCoordinator()
{
    return m_objects->session.quitCoordinator;
}
OptionalRef<InAppNotificationStore> AppRoot::inAppNotifications()
{
    return m_objects->session.accountInAppNotifications;
}
AppState &AppRoot::appState()
{
    return m_objects->chats.appState;
}
ThemeManager &AppRoot::theme()
{
    return m_objects->platform.theme;
}
TypographyManager &AppRoot::typography()
{
    return m_objects->platform.typography;
}
// The holder is tested first because dereferencing an empty one is not allowed; &* then turns its
// content into a pointer the caller can compare with null. rootReactions() follows the same
// pattern.
SettingsWindow *AppRoot::settingsWindow()
{
    return m_objects->screens.settingsWindow ? &*m_objects->screens.settingsWindow : nullptr;
}
OptionalRef<LastVisits> AppRoot::lastVisits()
{
    return m_objects->session.accountVisits;
}
OptionalRef<SlackAnswersStore> AppRoot::slackAnswers()
{
    return m_objects->session.accountSlackAnswers;
}
OptionalRef<MemoryProposalStore> AppRoot::memoryProposals()
{
    return m_objects->session.accountMemoryProposals;
}
OptionalRef<SlackDraftStore> AppRoot::slackDrafts()
{
    return m_objects->session.accountSlackDrafts;
}
OptionalRef<KeyQuestionStore> AppRoot::keyQuestions()
{
    return m_objects->session.accountKeyQuestions;
}
OptionalRef<SharedProposalStore> AppRoot::sharedProposals()
{
    return m_objects->session.accountSharedProposals;
}
OptionalRef<DraftSync> AppRoot::drafts()
{
    return m_objects->session.accountDrafts;
}
OptionalRef<MemoryService> AppRoot::memory()
{
    return m_objects->session.accountMemory;
}
OptionalRef<BackendUser> AppRoot::backendUser()
{
    return m_objects->session.accountBackendUser;
}
OptionalRef<WyrleSendApps> AppRoot::wyrleSendApps()
{
    return m_objects->session.accountSendApps;
}
OptionalRef<AssetThumbnailStore> AppRoot::assetThumbnails()
{
    return m_objects->session.accountAssetThumbnails;
}
OptionalRef<AssetSearchIndex> AppRoot::assetSearchIndex()
{
    return m_objects->session.accountAssetSearchIndex;
}
OptionalRef<ActivityBadgeStore> AppRoot::activityBadges()
{
    return m_objects->session.accountActivityBadges;
}
AppRootReactions *AppRoot::rootReactions()
{
    return m_objects->screens.rootReactions ? &*m_objects->screens.rootReactions : nullptr;
}

void AppRoot::openHandedOverLink(const QString &link)
{
    SystemBrowserAuthenticationSession &signIn = m_objects->platform.webAuthentication;
    const QUrl url(link, QUrl::StrictMode);
    if (isGooglePickerLink(url)) {
        // No deep link: its state and result are for the waiting picker only.
        SystemBrowserAuthenticationSession &picker = m_objects->platform.googlePickerWebAuthentication;
        // Kept as a test inside the branch. Joined to the branch condition, it would let a
        // callback nobody waits for fall through to the later branches and be opened as a deep
        // link.
        if (picker.isWaiting())
            picker.deliverCallback(url);
    } else if (isOpenRouterCallbackLink(url)) {
        // No deep link either: its code is for the waiting sign-in only.
        if (signIn.isWaiting())
            signIn.deliverCallback(url);
    } else if (!link.isEmpty()
        && !(signIn.isWaiting() && url.scheme() != QLatin1String("quorell") && signIn.deliverCallback(url))) {
        // Other links of the app's scheme are app links even while a sign-in
        // of that scheme waits; a sign-in of its own scheme takes its callback.
        m_objects->screens.handleDeepLink(link);
    }
    // Stands outside the branches, after the link has been handed on, so a dropped callback raises
    // the window too.
    m_objects->screens.raiseMainWindow();
}

} // namespace quorell
