#pragma once

#include "base/ref/OptionalRef.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/AppFolders.h"
#include "platform/info/InfoDictionary.h"
#include "platform/secrets/SecretStore.h"

#include <functional>
#include <memory>

namespace quorell {

class AccessibilityAnnouncer;
class ActivityBadgeStore;
class AnalyticsService;
class AppDelegate;
class APIClient;
class AppRootReactions;
class AppState;
class AssetSearchIndex;
class AssetThumbnailStore;
class AuthService;
class ChangeFeedClient;
class ChatService;
class ChatViewModelFactory;
class ChatStreamingManager;
class Clipboard;
class Clock;
class CurrentAccount;
class DraftSync;
class EncryptionService;
class IdentityClient;
class InAppNotificationStore;
class InProcessRemotePush;
class Journeys;
class KeyQuestionStore;
class LastVisits;
class LiveActivityService;
class MainWindow;
class MemoryProposalStore;
class MemoryService;
class NotificationBus;
class PlaceStore;
class SignedInProviderAccounts;
class ProviderReadinessStore;
class PushNotificationService;
class QuitCoordinator;
class RunLoopObservers;
class SendQueue;
class SettingsWindow;
class SharedProposalStore;
class SlackAnswersStore;
class SlackDraftStore;
class Signposter;
class SystemBrowserAuthenticationSession;
class ThemeManager;
class ThreadService;
class TypographyManager;
class UsageService;
class VisibleThreadCounts;
class VoiceSubmissionRegistry;
class WaitingWork;
class WorkspaceStore;
class WyrleSendApps;
class BackendUser;
namespace net {
class HTTPTransport;
}
struct RootObjects;

// The composition root: makes the one of each process-wide object, in
// dependency order, and passes each to the objects that use it; nothing else
// in the app makes or looks up a process-wide object. Destroyed in reverse
// order: the main window first, then the signed-in account, then the rest.
// Made on the main thread once the application exists.
class AppRoot final
{
public:
    // What keeps state outside the process; tests pass doubles.
    struct Platform
    {
        std::unique_ptr<InfoDictionary> info;
        std::unique_ptr<UserDefaults> userDefaults;
        std::unique_ptr<SecretStore> secrets;
        AppFolders folders;
        // Ends the program once a quit may happen; empty: the quit is not
        // carried out (a root in a test that never quits).
        std::function<void()> terminate{};
    };

    // This build's Info keys, the user's settings, the desktop keyring and
    // the user's private folders; a quit ends the application's main loop.
    // The application's organization and name must be set first.
    static Platform systemPlatform();

    explicit AppRoot(Platform platform);
    AppRoot(const AppRoot &) = delete;
    AppRoot &operator=(const AppRoot &) = delete;
    ~AppRoot();

    Clock &clock();
    NotificationBus &notifications();
    RunLoopObservers &runLoop();
    Signposter &signposter();
    Journeys &journeys();
    const InfoDictionary &info();
    UserDefaults &userDefaults();
    SecretStore &secrets();
    net::HTTPTransport &transport();
    IdentityClient &identity();
    AnalyticsService &analytics();
    AccessibilityAnnouncer &announcer();
    Clipboard &clipboard();
    LiveActivityService &liveActivities();
    CurrentAccount &currentAccount();
    APIClient &api();
    EncryptionService &encryption();
    AuthService &auth();
    // The signed-in account's place and workspace; none while signed out.
    OptionalRef<PlaceStore> placeStore();
    OptionalRef<WorkspaceStore> workspace();
    // The signed-in account's waiting turns, none while signed out.
    OptionalRef<WaitingWork> waitingWork();
    SystemBrowserAuthenticationSession &webAuthentication();
    SystemBrowserAuthenticationSession &googlePickerWebAuthentication();
    // Activated when the main window is first shown.
    ChangeFeedClient &changeFeed();
    // The signed-in account's road to its conversations; none while signed out.
    OptionalRef<ChatService> chat();
    // The signed-in account's running turns and send queue; noAuthToken while
    // nobody is signed in.
    ChatStreamingManager &streaming();
    SignedInProviderAccounts &providerAccounts();
    // The signed-in account's; none while signed out.
    OptionalRef<UsageService> usage();
    // The signed-in account's; none while signed out.
    OptionalRef<ProviderReadinessStore> readiness();
    SendQueue &sendQueue();
    // The signed-in account's; none while signed out.
    ThreadService *threads();
    ChatViewModelFactory *chatViewModels();
    VoiceSubmissionRegistry &voiceSubmissions();
    VisibleThreadCounts &visibleThreads();
    AppState &appState();
    // The person's appearance and typography, which every window follows.
    ThemeManager &theme();
    TypographyManager &typography();
    // The signed-in account's arrivals in wyrles and threads; none while signed out.
    OptionalRef<LastVisits> lastVisits();
    // Whether each wyrle answers Slack for the signed-in person, none while
    // signed out; the memory pages' service.
    OptionalRef<SlackAnswersStore> slackAnswers();
    // The signed-in person's memory proposals, Slack reply drafts, key
    // questions and shared proposals, none while signed out.
    OptionalRef<MemoryProposalStore> memoryProposals();
    OptionalRef<SlackDraftStore> slackDrafts();
    OptionalRef<KeyQuestionStore> keyQuestions();
    OptionalRef<SharedProposalStore> sharedProposals();
    // The signed-in account's unsent composer texts, none while signed out.
    OptionalRef<DraftSync> drafts();
    // The signed-in account's memory entries, none while signed out.
    OptionalRef<MemoryService> memory();
    // The signed-in person's backend user id, none while signed out.
    OptionalRef<BackendUser> backendUser();
    // The signed-in account's connected apps per wyrle, for where an asset
    // can be sent; none while signed out.
    OptionalRef<WyrleSendApps> wyrleSendApps();
    // The signed-in account's asset thumbnails and on-device search of its
    // assets; none while signed out.
    OptionalRef<AssetThumbnailStore> assetThumbnails();
    OptionalRef<AssetSearchIndex> assetSearchIndex();
    // The Activity badge over the signed-in person's summary; none while
    // signed out.
    OptionalRef<ActivityBadgeStore> activityBadges();
    MainWindow &mainWindow();
    // None under a test host.
    SettingsWindow *settingsWindow();
    // The platform's application callbacks, and the one way to quit.
    AppDelegate &appDelegate();
    // What brings remote notifications to the delegate.
    InProcessRemotePush &remotePush();
    // The notification permission and the offer to turn notifications on.
    PushNotificationService &pushNotifications();
    QuitCoordinator &quitCoordinator();
    // The signed-in account's banners; none while signed out.
    OptionalRef<InAppNotificationStore> inAppNotifications();
    // The main window's root reactions; none under a test host.
    AppRootReactions *rootReactions();

    // What a second launch handed over: the Drive picker's callback to the
    // picker alone and the OpenRouter callback to the waiting sign-in alone
    // (each dropped while none waits), another sign-in's callback to the web
    // authentication flow that waits for it, any other link to the app
    // state; either way, and with no link, the main window comes to the front.
    void openHandedOverLink(const QString &link);

private:
    std::unique_ptr<RootObjects> m_objects;
};

} // namespace quorell
