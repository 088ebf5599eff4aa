/*
 * Builds one sidebar model over real services and a fake backend, so a test can drive the sidebar
 * and read back its rows, requests and side effects. SetUp makes the services in dependency order;
 * the test then calls makeModel(), usually after selecting a wyrle, and readyWorkspace() when the
 * store needs content. The model asks for outside state through lambdas that read the fixture's
 * fields at the time of the call, and its outgoing calls land in string lists. Work that goes
 * through the event loop is awaited with settled(), which needs the model from makeModel().
 * TearDown releases users before what they use.
 */
#pragma once

#include "base/json/Reader.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/Members.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threadchanges/ThreadChanges.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/services/workspace/RecordingWorkspaceAppState.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/sidebar/ShellSidebarModel.h"
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

// The name is the id in upper case, so "w1" is named "W1" and a test can tell from a shown text
// whether it came from the id or the name.
inline Wyrle sidebarWyrle(const QString &id, WyrleType type = WyrleType::personal)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = id.toUpper();
    wyrle.wyrleType = type;
    return wyrle;
}

// A thread of the wyrle, active at the given minute and updated then.
inline Thread sidebarThread(const QString &id, const QString &wyrleId, int minute,
    const std::optional<QString> &title = std::nullopt, bool archived = false)
{
    // The minute must stay within 0 to 59: QTime(10, 60) is invalid and QDateTime would then fall
    // back to midnight, sorting the thread before the others. lastMessageAt stays unset, so minute
    // 5 gives a row dated 10:05 from the times set here until a test adds a message time.
    Thread thread;
    thread.id = id;
    thread.userId = QStringLiteral("p1");
    thread.wyrleId = wyrleId;
    thread.title = title;
    thread.isArchived = archived;
    thread.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC);
    thread.updatedAt = thread.createdAt;
    return thread;
}

// Test texts are UTF-8.
inline QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Order and duplicates are kept, so comparing the result with lines() checks the sorting as well
// as the membership.
inline QStringList sidebarIds(const QList<Thread> &threads)
{
    QStringList ids;
    for (const Thread &thread : threads)
        ids.append(thread.id);
    return ids;
}

// The same for shared threads. Each element is dereferenced, so the list must hold no null entry.
inline QStringList sidebarIds(const QList<SharedThread> &threads)
{
    QStringList ids;
    for (const SharedThread &thread : threads)
        ids.append(thread->id);
    return ids;
}

// A sidebar of uid-1's content over the real shell objects of one session
// (navigator, app state, home state), a real workspace store, thread service
// and uid-1's thread changes whose requests go to the fake backend, and an analytics service whose events
// are recorded. The streaming manager's steps, the printed lines and the
// announcements are recorded too; a row's activity comes from `activities`.
class ShellSidebarFixture : public ShellNavigatorFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the client and the account session dereferenced below have
        // to exist before the services take references to them.
        ShellNavigatorFixture::SetUp();
        readPlace();
        // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so the
        // store is not built on a folder that could not be created.
        ASSERT_TRUE(dataFolder.isValid());
        // The store and the thread service need each other: the service takes the store by
        // reference, and the store lists threads through the service. The store is made first and
        // gets a lambda instead of a reference, which breaks the circle.
        workspace = std::make_unique<WorkspaceStore>(WorkspaceStore::Dependencies{
            .signedIn = signedInAs.account(),
            .snapshotDirectoryOverride = std::nullopt,
            .appDataFolder = dataFolder.path(),
            .clock = clock,
            .api = *client,
            .info = info,
            .appState = workspaceAppState,
            .listWyrleThreads =
                [this](QString wyrleId, CancellationToken token) {
                    // `threads` is looked up when the lambda runs, not when it is made, so it may
                    // still be null while the store is constructed. It has to be set before the
                    // store first lists threads.
                    return threads->listWyrleThreads(std::move(wyrleId), false, false, std::move(token));
                },
        });
        // The same "uid-1" is given to the account session below, to the model's accountId and to
        // the snapshot in readyWorkspace(). Change them together, or the store and the model would
        // stand for different accounts.
        workspace->switchAccount(QStringLiteral("uid-1"));
        // The session passed here is the one of `account`, not the fixture's own `session`, which
        // is made afterwards and carries the thread changes.
        threads = std::make_unique<ThreadService>(ThreadService::Dependencies{
            .api = *client,
            .store = *workspace,
            .notifications = notifications,
            .clock = clock,
            .session = *account.session(),
        });
        session = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
        // The session makes and keeps this object; the fixture stores just its address. It refers
        // to the thread service and the store, so both have to outlive the session.
        threadChanges = &session->make<ThreadChanges>(
            ThreadChanges::Dependencies{.session = *session, .api = *client, .threads = *threads, .store = *workspace});
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = analyticsClient,
            .crashReports = crashReports,
            .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid")); },
            .info = info,
            .clock = clock,
            .activity = activity,
        });
        // The exporter gets loaders that finish at once with empty lists, no identity and a
        // clipboard that accepts what it is given, so an export neither sends a request nor
        // touches the system clipboard.
        exporter = std::make_unique<ThreadMarkdownExportCoordinator>(ThreadMarkdownExportCoordinator::Dependencies{
            .loadMessages = [](QString, QString, CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
                co_return QList<ChatMessage>();
            },
            .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
            .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                co_return QList<WyrleMember>();
            },
            .currentIdentity = [] { return std::optional<ThreadMarkdownExportIdentity>(); },
            .writeClipboard = [](const QString &) { return true; },
        });
    }

    void TearDown() override
    {
        // The model goes first because it was given references to the exporter, the analytics, the
        // store, the thread service and the thread changes. The session follows before the thread
        // service and the store, which its thread changes use. Reordering these lines would leave
        // an object holding a reference to something already destroyed.
        model.reset();
        exporter.reset();
        analytics.reset();
        endSession();
        threads.reset();
        // Writes still under way are finished while the store exists and the temporary folder is
        // in place; the folder is removed later, when the fixture's members are destroyed.
        workspace->waitForPendingWrites();
        workspace.reset();
        ShellNavigatorFixture::TearDown();
    }

    ShellSidebarModel &makeModel(QList<Wyrle> wyrles = {sidebarWyrle(navW1), sidebarWyrle(navW2)})
    {
        // The new model is complete before the assignment destroys the previous one, so on a
        // second call both exist for a moment. A reference returned by an earlier call dangles
        // afterwards.
        model = newModel(std::move(wyrles));
        return *model;
    }

    // Another sidebar over the same session, apart from `model`.
    std::unique_ptr<ShellSidebarModel> newModel(QList<Wyrle> wyrles)
    {
        // Dereferences `threadChanges`, so it must be called while the session is alive, not after
        // endSession(). The lambdas capture the fixture, so a field changed after this point is
        // seen the next time the model asks; rowInputsChanged() tells the model to look again.
        auto made = std::make_unique<ShellSidebarModel>(ShellSidebarModel::Dependencies{
            .home = home,
            .navigator = *navigator,
            .store = *workspace,
            .threads = *threads,
            .threadChanges = *threadChanges,
            .threadSearch = liveThreadSearch(*client),
            .analytics = *analytics,
            .appState = *appState,
            .journeys = journeys,
            .notifications = notifications,
            .announcer = announcer,
            .markdownExporter = *exporter,
            .clock = clock,
            .accountId = QStringLiteral("uid-1"),
            .backendUser = backendUser,
            .cancelQueuedMessages = [this](const QString &id) { streaming << QStringLiteral("cancel queue ") + id; },
            .stopTurnIfSending = [this](const QString &id) { streaming << QStringLiteral("stop ") + id; },
            .discardThreadState = [this](const QString &id) { streaming << QStringLiteral("discard ") + id; },
            .threadActivity = [this](const Thread &thread, const ConversationActivity::ThreadContext &context)
                -> std::optional<ConversationActivity> {
                // Once set, `activityOf` decides alone: even an empty result is final and does not
                // fall through to the sources below.
                if (activityOf)
                    return activityOf(thread, context);
                // An explicit entry wins over the drafts, and a draft wins over an unread reply. A
                // thread with both an unsent draft and an unread reply therefore shows as unsent.
                if (activities.contains(thread.id))
                    return activities.value(thread.id);
                if (context.unsentThreadIds.contains(thread.id))
                    return ConversationActivity::unsent();
                // This reads the ids the model put into the context, not `unreadReplies` itself. A
                // thread the model leaves out, such as the one on screen, gets no activity
                // although the fixture still lists it as unread.
                if (context.unreadThreadIds.contains(thread.id))
                    return ConversationActivity::unread();
                return std::nullopt;
            },
            .liveTurnStart =
                [this](const QString &threadId) {
                    // The contains() check keeps "no live turn" apart from a time: value() alone
                    // would return a default, invalid QDateTime for an unknown thread.
                    return liveTurnStarts.contains(threadId) ? std::optional(liveTurnStarts.value(threadId))
                                                             : std::nullopt;
                },
            .liveActivities = [this](const ConversationActivity::Now &,
                                  const std::function<QString(const QString &)> &) { return activities; },
            .deviceAhead = [this] { return deviceAhead; },
            .switchedOffLocalAgentId = [this] { return switchedOffLocalAgentId; },
            .unreadReplyThreadIds = [this] { return unreadReplies; },
            .setHasUnreadActivity = [this](bool unread) { badge << QStringLiteral("unread %1").arg(unread); },
            .latestSignature = [this] { return latestSignature; },
            .markActivitySeen = [this](const QString &signature) { badge << QStringLiteral("seen ") + signature; },
            .printLine = [this](const QString &line) { printed << line; },
        });
        // The wyrles are not among the dependencies, so they are handed over once the model
        // exists. This happens before the caller can connect to the model, so a test's spy does
        // not count this first change.
        made->setWyrles(std::move(wyrles));
        return made;
    }

    // uid-1's session ends, as at a sign-out or a switch, with its thread changes.
    void endSession()
    {
        // Destroying the session also destroys the thread changes it made, so the bare pointer is
        // cleared right after. TearDown calls this as well; a second call does nothing, since the
        // session is already empty.
        session.reset();
        threadChanges = nullptr;
    }

    // The store ready for "uid-1", with these cached lists.
    void readyWorkspace(const QMap<QString, QList<Thread>> &threadsByWyrleId)
    {
        // The snapshot's userId equals the user's id and its firebaseUserId equals the account
        // chosen in SetUp. It was fetched at 09:00, an hour before the earliest time
        // sidebarThread() can give.
        WorkspaceDiskSnapshot snapshot{.bootstrapVersion = 2,
            .userId = QStringLiteral("p1"),
            .firebaseUserId = QStringLiteral("uid-1"),
            .fetchedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
            .user = User{.id = QStringLiteral("p1")}};
        // Keyed by wyrle id. An empty map still makes the store ready, just without cached lists,
        // so the first lists a test sees come from the backend.
        snapshot.threadsByWyrleId = threadsByWyrleId;
        workspace->applySnapshot(snapshot, false, true);
    }

    // One route serves the lists of every wyrle, active and archived alike. Replies and holds set
    // on it are therefore used up by whichever list request comes next, whatever wyrle it names.
    fake::Route &lists() { return backend.on("GET", "/api/v1/wyrles/{id}/threads"); }
    fake::Route &updates() { return backend.on("PUT", "/api/v1/threads/{id}"); }
    fake::Route &deletes() { return backend.on("DELETE", "/api/v1/threads/{id}"); }

    static fake::Reply listReply(const QList<Thread> &threads)
    {
        QJsonArray array;
        for (const Thread &thread : threads)
            array.append(thread.toJson());
        return fake::Reply::json(array);
    }
    static fake::Reply threadReply(const Thread &thread) { return fake::Reply::json(thread.toJson()); }

    // The requests of the method whose path starts with the prefix.
    QList<fake::Request> requestsTo(QByteArrayView method, QByteArrayView pathPrefix) const
    {
        // Matches keep the order in which the backend recorded them, so a test can check which
        // request went first.
        QList<fake::Request> matching;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method && request.path().startsWith(pathPrefix))
                matching.append(request);
        }
        return matching;
    }

    // The list requests sent, as "wyrle archived|active".
    QStringList listRequests() const
    {
        QStringList sent;
        // Splitting "/api/v1/wyrles/w1/threads" at the slashes gives "", "api", "v1", "wyrles",
        // "w1", "threads", so index 4 is the wyrle. With include_archived=true in the query the
        // entry reads "w1 archived", otherwise "w1 active".
        for (const fake::Request &request : requestsTo("GET", "/api/v1/wyrles/"))
            sent << QString::fromUtf8(request.path().split('/').value(4)) + QLatin1Char(' ')
                    + (request.query().contains("include_archived=true") ? QStringLiteral("archived")
                                                                         : QStringLiteral("active"));
        return sent;
    }

    // Outcomes of the "action_result" events sent for an attempt, with the category of a failure.
    QStringList resultsOf(const FeatureAttempt &attempt) const
    {
        QStringList outcomes;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("action_result"))) {
            if (event[QStringLiteral("attempt_id")].toPlainText() != attempt.id)
                continue;
            QString outcome = event[QStringLiteral("outcome")].toPlainText();
            // The category is added after a space only when the event carries one other than
            // "none". The contains() check matters because a missing category differs from "none"
            // too and would leave a trailing space.
            if (event[QStringLiteral("failure_category")].toPlainText() != QStringLiteral("none")
                && event.parameters.contains(QStringLiteral("failure_category")))
                outcome += QLatin1Char(' ') + event[QStringLiteral("failure_category")].toPlainText();
            outcomes.append(outcome);
        }
        return outcomes;
    }

    // Each view reads "surface@entry_point", in recorded order.
    QStringList surfaceViews() const
    {
        QStringList views;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("surface_view")))
            views.append(event[QStringLiteral("surface")].toPlainText() + QLatin1Char('@')
                + event[QStringLiteral("entry_point")].toPlainText());
        return views;
    }

    // The attempt comes from the real analytics service, so its id can be handed to the model's
    // code and then to resultsOf() to pick out the outcomes of just this attempt.
    FeatureAttempt attempt(FeatureAction action)
    {
        return analytics->startFeatureAttempt(action, AnalyticsEntryPoint::sidebar, std::nullopt);
    }

    // Runs the loop until the model's work started so far has ended: a
    // request that work sent has reached the backend by then, and an answer
    // it got has been applied.
    bool settled() const
    {
        // Call this after the step that starts the work, since with nothing running the condition
        // already holds. It watches `model` alone, not a sidebar obtained from newModel(). The
        // result tells whether the wait succeeded, so assert on it.
        return pumpUntil([this] { return model->runningTasks() == 0; });
    }

    // True once a request is waiting at the gate. It stays unanswered until the test releases the
    // gate, which lets a test change state while the request is in flight.
    static bool arrived(const std::shared_ptr<fake::Gate> &gate)
    {
        return pumpUntil([&] { return gate->hasArrived(); });
    }

    QTemporaryDir dataFolder;
    RecordingWorkspaceAppState workspaceAppState;
    SignedInAs signedInAs{signedIn};
    std::unique_ptr<WorkspaceStore> workspace;
    std::unique_ptr<ThreadService> threads;
    std::unique_ptr<AccountSession> session;
    // Owned by `session`; null before SetUp and after endSession().
    ThreadChanges *threadChanges = nullptr;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<ThreadMarkdownExportCoordinator> exporter;
    RecordingAnnouncer announcer;
    HomeState home;
    // Starts without a record, so the switcher shows its fallback name until a test sets one.
    BackendUser backendUser;
    std::unique_ptr<ShellSidebarModel> model;

    // By thread id. The whole map is also what the model gets as the live activities, so an entry
    // for a thread outside the shown lists still counts there.
    QHash<QString, ConversationActivity> activities;
    // When set, a row's activity instead of `activities`, the drafts and the unread replies.
    std::function<std::optional<ConversationActivity>(const Thread &thread,
        const ConversationActivity::ThreadContext &context)>
        activityOf;
    double deviceAhead = 0;
    std::optional<QString> switchedOffLocalAgentId;
    // The server's start of each thread's live turn.
    QHash<QString, QDateTime> liveTurnStarts;
    QSet<QString> unreadReplies;
    std::optional<QString> latestSignature;
    // Steps in call order, as "cancel queue <id>", "stop <id>" and "discard <id>", so a test can
    // check their sequence too.
    QStringList streaming;
    // The flag is formatted as a number, giving "unread 1" or "unread 0"; signatures marked as
    // seen go into the same list as "seen <signature>".
    QStringList badge;
    QStringList printed;
};

} // namespace quorell::test
