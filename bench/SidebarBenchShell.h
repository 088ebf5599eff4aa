/*
 * Puts a sidebar model on top of working services for one signed-in account, with several outer
 * hooks replaced by closures that do nothing or return fixed values. The options are stored first,
 * then the members build on one another from top to bottom, sharing the client, clock and defaults
 * of api. Questions from the model about live turns and unread replies go back to the closures in
 * options, while store lists threads through the thread service or not at all. Some closures
 * capture the shell's own address, so a shell has to stay where it was made.
 */
#pragma once

#include "bench/BenchClient.h"
#include "bench/WorkspaceStoreBenchData.h"
#include "base/notify/NotificationBus.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/Members.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/signposts/LogSignposter.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"
#include "services/threadchanges/ThreadChanges.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace quorell::bench {

// The real objects of one signed-in session behind the sidebar's model, made
// in the order the root makes them: app state, workspace store, the
// account's session with its place store, visits and navigator, its thread
// service and thread changes, analytics, the model. Signed in as
// kBenchFirebaseUserId.
struct SidebarBenchShell
{
    // The flag and the callbacks are looked up in the shell's options at each call, so a change
    // made to them there shows at the next one. A callback must not be left empty: calling an
    // empty std::function throws std::bad_function_call.
    struct Options
    {
        // Goes into api as the shell is made, so it has to be set in the Options handed to the
        // constructor.
        QUrl backend;
        QString appDataFolder;
        // Whether the store lists a wyrle's threads through the thread service,
        // against a backend that answers; else it lists none.
        bool listsThreadsFromBackend = false;
        // What the rows show of live turns and replies; nothing by default.
        std::function<std::optional<ConversationActivity>(const Thread &, const ConversationActivity::ThreadContext &)>
            threadActivity = [](const Thread &, const ConversationActivity::ThreadContext &) {
                return std::optional<ConversationActivity>();
            };
        // Takes no arguments: the model's time and agent name lookup are dropped on the way here,
        // so a closure must carry whatever it needs itself.
        std::function<QHash<QString, ConversationActivity>()> liveActivities = [] {
            return QHash<QString, ConversationActivity>();
        };
        std::function<QSet<QString>()> unreadReplyThreadIds = [] { return QSet<QString>(); };
    };

    // Sets options alone; the other members then take their default initializers in declaration
    // order. options has to stay the first member, since api and store read it while they are
    // being made.
    explicit SidebarBenchShell(Options given)
        : options(std::move(given))
    {
    }

    Options options;
    SignedInClient api{options.backend};
    // SignedInAs reads the uid it is given at each call: it must live here.
    std::optional<QString> signedInUid = kBenchFirebaseUserId;
    // Stands between signedInUid, which it reads, and store, which needs its account() during
    // construction.
    test::SignedInAs signedIn{signedInUid};
    LogSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    NotificationBus notifications;
    ScreenReaderAnnouncer announcer;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    ApplicationActivity activity;
    HomeState home;
    // There are no drafts here: both id lists are empty, and observe drops the callback it is
    // given, so no draft change is announced through it.
    AppState appState{{
        .journeys = journeys,
        .notifications = notifications,
        .drafts = {.serverDraftThreadIds = [] { return QSet<QString>(); },
            .returnedDraftThreadIds = [] { return QList<QString>(); },
            .observe = [](const QObject *, std::function<void()>) {}},
        .defaults = api.defaults,
    }};
    WorkspaceStore store{{
        .signedIn = signedIn.account(),
        .snapshotDirectoryOverride = std::nullopt,
        .appDataFolder = options.appDataFolder,
        .clock = api.clock,
        .api = api.client,
        .info = api.info,
        .appState = appState,
        .listWyrleThreads = [this](QString wyrleId, CancellationToken token) -> QCoro::Task<QList<Thread>> {
            if (!options.listsThreadsFromBackend)
                co_return QList<Thread>();
            // Reachable only once the shell is complete, as threads is constructed several members
            // after store. The id and the token are taken by value so that they live in the
            // coroutine's frame, not in the caller's.
            co_return co_await threads.listWyrleThreads(std::move(wyrleId), false, false, std::move(token));
        },
    }};
    AccountSession session{kBenchFirebaseUserId};
    // The session's, as the root makes them: they go with it.
    BackendUser &backendUser = session.make<BackendUser>(User{.id = kBenchUserId});
    // Owned by session and only referred to here. visits, navigator and model are declared later,
    // so they are destroyed before session and the place store with it.
    PlaceStore &places = session.make<PlaceStore>(PlaceStore::Dependencies{
        .session = session,
        .backendUser = backendUser,
        .api = api.client,
        .clock = api.clock,
        .defaults = api.defaults,
    });
    LastVisits visits{{
        .store = places,
        .accountId = kBenchFirebaseUserId,
        .clock = api.clock,
        .defaults = api.defaults,
    }};
    // currentSignIn gives the same number at each call, so the navigator sees one unbroken
    // sign-in.
    ShellNavigator navigator{{
        .visits = visits,
        .placeStore = places,
        .clock = api.clock,
        .appState = appState,
        .journeys = journeys,
        .currentSignIn = [] { return qint64(1); },
        .destinationChanged = [] {},
        .discardThreadState = [](const QString &) {},
    }};
    // Takes store, while store's listing closure calls back into this service. Only the closure
    // makes that circle possible: it finds threads through the shell when it is called, not when
    // store is made.
    ThreadService threads{{
        .api = api.client,
        .store = store,
        .notifications = notifications,
        .clock = api.clock,
        .session = session,
    }};
    ThreadChanges threadChanges{{.session = session, .api = api.client, .threads = threads, .store = store}};
    AnalyticsService analytics{{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(kBenchFirebaseUserId); },
        .info = api.info,
        .clock = api.clock,
        .activity = activity,
    }};
    // The loaders return empty lists and there is no identity. The clipboard writer reports
    // success without writing, so a run leaves the system clipboard as it was.
    ThreadMarkdownExportCoordinator exporter{{
        .loadMessages = [](QString, QString, CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
            co_return QList<ChatMessage>();
        },
        .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
        .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
            co_return QList<WyrleMember>();
        },
        .currentIdentity = [] { return std::optional<ThreadMarkdownExportIdentity>(); },
        .writeClipboard = [](const QString &) { return true; },
    }};
    // Default-constructed and separate from backendUser, which carries kBenchUserId and goes to
    // places. The model's initializer names this one, so it must be declared first.
    const BackendUser person;
    // Declared last because it draws on most of the members above; it is therefore also destroyed
    // first, while they still exist.
    ShellSidebarModel model{{
        .home = home,
        .navigator = navigator,
        .store = store,
        .threads = threads,
        .threadChanges = threadChanges,
        .threadSearch = liveThreadSearch(api.client),
        .analytics = analytics,
        .appState = appState,
        .journeys = journeys,
        .notifications = notifications,
        .announcer = announcer,
        .markdownExporter = exporter,
        .clock = api.clock,
        .accountId = kBenchFirebaseUserId,
        .backendUser = person,
        .cancelQueuedMessages = [](const QString &) {},
        .stopTurnIfSending = [](const QString &) {},
        .discardThreadState = [](const QString &) {},
        .threadActivity =
            [this](const Thread &thread, const ConversationActivity::ThreadContext &context) {
                return options.threadActivity(thread, context);
            },
        .liveActivities = [this](const ConversationActivity::Now &,
                              const std::function<QString(const QString &)> &) { return options.liveActivities(); },
        .unreadReplyThreadIds = [this] { return options.unreadReplyThreadIds(); },
        .printLine = [](const QString &) {},
    }};
};

} // namespace quorell::bench
