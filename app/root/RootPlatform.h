#pragma once

#include "app/AppRoot.h"
#include "api/client/BackendReachability.h"
#include "base/async/TaskGroup.h"
#include "base/cache/ContentCacheRegistry.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "platform/analytics/SystemMetricPayloadSource.h"
#include "platform/clipboard/SystemClipboard.h"
#include "services/timeline/ConcealedCopier.h"
#include "platform/identity/HostedIdentityClient.h"
#include "platform/net/HTTPTransport.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/secrets/WatchedSecretStore.h"
#include "platform/signposts/LogSignposter.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "services/analytics/AnalyticsService.h"
#include "services/diagnostics/MetricPayloadReporter.h"
#include "services/journeys/Journeys.h"
#include "services/linkpreview/LinkPreviewCache.h"
#include "services/linkpreview/LinkPreviewLoader.h"
#include "services/linkpreview/SafeWebFetcher.h"
#include "services/liveactivity/LiveActivityService.h"
#include "ui/design/PaletteSystemColorScheme.h"
#include "ui/design/ThemeApplier.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypographyManager.h"
#include "ui/message/MessageMediaCaches.h"
#include "ui/shell/UpdateRequiredView.h"
#include "viewmodels/shell/BackendNoticeModel.h"
#include "viewmodels/signin/SessionKeepingModel.h"

#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace quorell {

struct RootObjects;

// The root's first group, which every later one uses: the clock, the bus,
// the run-loop observers and journeys, the platform's Info keys, settings,
// keyring and folders, the look of every window, the transport and the
// identity client, analytics, the announcer and the clipboard, the message
// views' caches and link previews, and the web sign-in.
struct RootPlatform final
{
    RootPlatform(RootObjects &objects, AppRoot::Platform given);
    RootPlatform(const RootPlatform &) = delete;
    RootPlatform &operator=(const RootPlatform &) = delete;

    // The whole root, whose later groups are reached only once every group
    // was made.
    RootObjects &root;
    SystemClock clock;
    NotificationBus notifications;
    RunLoopObservers runLoop;
    LogSignposter signposter;
    Journeys journeys;
    std::unique_ptr<InfoDictionary> info;
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<SecretStore> secrets;
    AppFolders folders;
    std::function<void()> terminate;
    // The look of every window: made before anything sets a palette or
    // reads a font, so the first window already has both.
    PaletteSystemColorScheme systemColorScheme;
    ThemeManager theme;
    ThemeApplier themeApplier;
    TypographyManager typography;
    // Where the key sync screen sends people whose key cannot be restored.
    const std::optional<QUrl> supportMail;
    // The store page is read once; the system opens it.
    const UpdateRequiredView::Dependencies updateNotice;
    net::HTTPTransport transport;
    // Whether the backend answers the API client's requests, for the notice
    // above the window's screens and the reloads once it answers again.
    BackendReachability backendReachability;
    // What the notice reads of it.
    BackendNoticeModel backendNotice{backendReachability};
    // The desktop keyring as every object of the root uses it: a write, or a
    // read that finds a secret, shows it at work again.
    WatchedSecretStore keyring;
    // Restores the signed-in user once the event loop runs.
    HostedIdentityClient identity;
    // Whether the stored session is read at the start and the session kept
    // for the next one, for the notice above the window's screens.
    SessionKeepingModel sessionKeeping;
    // The session writes that the keyring's working again sets off; they end with the root.
    TaskGroup sessionKeepingRetries;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    ApplicationActivity activity;
    AnalyticsService analytics;
    SystemMetricPayloadSource metricSource;
    MetricPayloadReporter metricReporter;
    ScreenReaderAnnouncer announcer;
    SystemClipboard clipboard;
    // A copied secret is wiped a minute later, and at the latest when the
    // root goes, while the clipboard still stands.
    WorkspaceTimelineRendering::ConcealedCopier concealedCopier{clipboard, clock};
    // What message views keep between showings, emptied together at sign-out.
    LinkPreviewCache linkPreviewCache;
    MessageMediaCaches messageMediaCaches;
    ContentCacheRegistry contentCaches;
    // Link previews for every account: one guarded fetcher, and a loader
    // that drops what a load brings after a sign-in change.
    SafeWebFetcher webFetcher;
    LinkPreviewLoader linkPreviews;
    LiveActivityService liveActivities;
    SystemBrowserAuthenticationSession webAuthentication;
    // The Drive picker's own: it takes only "quorell://google-picker" links,
    // and other links reach the deep-link parser while it waits.
    SystemBrowserAuthenticationSession googlePickerWebAuthentication;
};

} // namespace quorell
