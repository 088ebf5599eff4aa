#include "app/AppRoot.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "localagent/claude/ClaudeHelperFile.h"
#include "models/chat/QueuedMessage.h"
#include "platform/identity/IdentityClient.h"
#include "services/account/BackendUser.h"
#include "services/account/CurrentAccount.h"
#include "services/activity/ActivityBadgeStore.h"
#include "services/appstate/AppState.h"
#include "services/attention/InAppNotificationStore.h"
#include "services/auth/AuthService.h"
#include "services/encryption/KeyVerificationStatus.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/memory/MemoryService.h"
#include "services/proposals/SharedProposalStore.h"
#include "services/provideraccounts/UsageService.h"
#include "services/slack/SlackAnswersStore.h"
#include "services/slack/SlackDraftStore.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/ThreadTurnSender.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QGuiApplication>

#include <memory>

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QString rootSessionStudioWyrle = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

// A root of the demo backend, signed out.
class DemoRootSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
};

// The demo user's Slack answering is renewed when the app comes back to the
// front with a verified key, and forgotten at sign-out; the memory pages'
// service reaches the demo's entries through the account's client.
TEST_F(DemoRootSession, SlackAnsweringIsRenewedInFrontAndForgottenAtSignOut)
{
    // Behind from the start, whatever window an earlier test left active: a
    // key verified in front renews at once and the renewal in front is no
    // longer due.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    test::signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil([&] {
        return root->appState().keyCheck().keyVerificationStatus()
            == KeyVerificationStatus(keyverification::Verified{});
    }));

    backend.clearRequests();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(root->slackAnswers());
    SlackAnswersStore &slack = *root->slackAnswers();
    const QByteArray renewPath = "/api/v1/wyrles/" + rootSessionStudioWyrle.toLatin1() + "/slack/answers/renew";
    ASSERT_TRUE(test::pumpUntil([&] {
        return !backend.requests("POST", renewPath).isEmpty() && slack.answers().contains(rootSessionStudioWyrle);
    }));
    EXPECT_TRUE(slack.answers().value(rootSessionStudioWyrle).on);
    EXPECT_EQ(backend.requests("POST", renewPath).size(), 1);
    Q_EMIT qGuiApp->applicationStateChanged(QGuiApplication::applicationState());

    ASSERT_TRUE(root->memory());
    EXPECT_FALSE(test::runTask(root->memory()->search(std::nullopt, 20, 0)).isEmpty());

    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->slackAnswers()) << "the account's answers went with its session";
    EXPECT_FALSE(root->memory()) << "the account's memory entries went with its session";
}

// What waits for the signed-in account's answer (its memory proposals and
// Slack reply drafts) is loaded once, at sign-in, and goes with its session,
// as its key questions and shared proposals do: after sign-out nothing is
// asked for it.
TEST_F(DemoRootSession, WhatWaitsForAnAnswerIsLoadedAtSignInAndGoesWithTheSession)
{
    EXPECT_FALSE(root->slackDrafts());
    EXPECT_FALSE(root->memoryProposals());
    EXPECT_FALSE(root->keyQuestions());
    EXPECT_FALSE(root->sharedProposals());
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->slackDrafts());
    ASSERT_TRUE(root->memoryProposals());
    ASSERT_TRUE(root->keyQuestions());
    ASSERT_TRUE(root->sharedProposals());
    const QByteArray paths[] = {"/api/v1/slack/drafts", "/api/v1/memory/proposals"};
    const auto loads = [&](const QByteArray &path) { return backend.requests("GET", path).size(); };
    ASSERT_TRUE(test::pumpUntil([&] { return loads(paths[0]) > 0 && loads(paths[1]) > 0; }));
    test::pumpEvents();
    for (const QByteArray &path : paths)
        EXPECT_EQ(loads(path), 1) << path.toStdString();
    EXPECT_FALSE(root->slackDrafts()->loadFailed());
    EXPECT_FALSE(root->memoryProposals()->loadFailed());

    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->slackDrafts()) << "the account's drafts went with its session";
    EXPECT_FALSE(root->memoryProposals()) << "the account's proposals went with its session";
    EXPECT_FALSE(root->keyQuestions()) << "the account's key questions went with its session";
    EXPECT_FALSE(root->sharedProposals()) << "the account's shared proposals went with their session";
    backend.clearRequests();
    test::pumpEvents();
    for (const QByteArray &path : paths)
        EXPECT_EQ(loads(path), 0) << path.toStdString();
}

// A switch straight to another account: the identity client has the second
// user before the session service hears of it, and the first account's
// Slack reply draft, still on screen, is tapped in that gap. Its decision
// goes for nobody: not signed as the second account, not recorded.
TEST_F(DemoRootSession, ASlackDraftAnsweredDuringADirectSwitchIsNotSentAsTheNextAccount)
{
    backend.on("GET", "/api/v1/slack/drafts")
        .always(fake::Reply::json(QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("d-a")},
            {QStringLiteral("wyrle_id"), rootSessionStudioWyrle}, {QStringLiteral("channel_id"), QStringLiteral("C1")},
            {QStringLiteral("channel_name"), QStringLiteral("general")},
            {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
            {QStringLiteral("expires_at"), QStringLiteral("2026-01-02T00:00:00Z")}}}));
    test::signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil([&] { return root->slackDrafts() && !root->slackDrafts()->drafts().isEmpty(); }));

    std::optional<QCoro::Task<bool>> answering;
    const auto listener = root->identity().addStateListener([&](std::optional<IdentityUser> user) {
        if (user && user->uid == QStringLiteral("demo-identity-uid-2") && !answering && root->slackDrafts())
            answering.emplace(root->slackDrafts()->answer(QStringLiteral("d-a"), true, std::nullopt));
    });
    const QJsonObject second =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][1].toObject();
    backend.clearRequests();
    test::runTask(root->identity().signIn(second[QStringLiteral("email")].toString(),
        second[QStringLiteral("password")].toString()));
    ASSERT_TRUE(answering) << "the tap came in the gap";
    ASSERT_TRUE(test::pumpUntil([&] { return root->slackDrafts().has_value(); })) << "the second account's session";
    test::pumpEvents();
    EXPECT_TRUE(backend.requests("POST", "/api/v1/slack/drafts/d-a/approve").isEmpty());
    EXPECT_FALSE(root->slackDrafts()->results().contains(QStringLiteral("d-a")));
}

// The person's record belongs to the session: it follows the user record
// the sign-in brings and a profile save (which tells the id's readers
// nothing), and goes with the session at sign-out.
TEST_F(DemoRootSession, TheBackendUserFollowsTheUserRecordAndGoesWithTheSession)
{
    EXPECT_FALSE(root->backendUser());
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->backendUser());
    ASSERT_TRUE(test::pumpUntil([&] { return root->auth().currentUser().has_value(); }));
    const BackendUser &person = *root->backendUser();
    EXPECT_EQ(person.id(), root->auth().currentUser()->id);
    ASSERT_TRUE(person.user());
    EXPECT_EQ(person.user()->email, QStringLiteral("demo@example.com"));

    QList<BackendUser::Field> told;
    const QObject watching;
    QObject::connect(&person, &BackendUser::changed, &watching, [&](BackendUser::Field field) { told << field; });
    User saved = *person.user();
    saved.name = QStringLiteral("Demo Renamed");
    root->auth().publishSavedProfile(saved);
    EXPECT_EQ(person.user()->name, QStringLiteral("Demo Renamed"));
    EXPECT_EQ(told, QList<BackendUser::Field>{BackendUser::Field::user});

    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->backendUser()) << "the person's record went with the session";
}

// The wyrle list read for an account goes with its session: signed in
// again, the account's list is asked of the backend anew, never the one read
// before the sign-out served again.
TEST_F(DemoRootSession, TheAccountsWyrleListGoesWithItsSession)
{
    const auto signInAndReadWyrles = [&] {
        test::signInDemoUser(*root);
        ASSERT_TRUE(test::pumpUntil([&] { return root->workspace() && root->workspace()->isWorkspaceReady(); }));
        backend.clearRequests();
        test::runTask(root->workspace()->refreshWyrles(false));
    };
    signInAndReadWyrles();
    ASSERT_EQ(backend.requests("GET", "/api/v1/wyrles").size(), 1);

    test::runTask(root->auth().signOut());
    signInAndReadWyrles();
    EXPECT_EQ(backend.requests("GET", "/api/v1/wyrles").size(), 1)
        << "the list read before the sign-out was served again";
}

// The services that ask and send for the signed-in account are its
// session's: made at sign-in over the account's client, gone at sign-out.
TEST_F(DemoRootSession, TheAccountsServicesGoWithItsSession)
{
    EXPECT_FALSE(root->usage());
    EXPECT_FALSE(root->chat());
    EXPECT_FALSE(root->assetSearchIndex());
    EXPECT_FALSE(root->assetThumbnails());
    EXPECT_FALSE(root->activityBadges());
    EXPECT_FALSE(root->inAppNotifications());
    test::signInDemoUser(*root);
    EXPECT_TRUE(root->usage());
    EXPECT_TRUE(root->chat());
    EXPECT_TRUE(root->assetSearchIndex());
    EXPECT_TRUE(root->assetThumbnails());
    ASSERT_TRUE(root->activityBadges());
    EXPECT_TRUE(root->activityBadges()->wantsPolling()) << "the account's badge polls from the start";
    ASSERT_TRUE(root->inAppNotifications());
    root->inAppNotifications()->show(
        InAppNotificationPayload{.id = QUuid::createUuid(), .title = QStringLiteral("Review")});

    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->usage()) << "the account's usage reads went with its session";
    EXPECT_FALSE(root->chat()) << "the account's conversations went with its session";
    EXPECT_FALSE(root->assetSearchIndex()) << "the search of the account's assets went with its session";
    EXPECT_FALSE(root->assetThumbnails()) << "the account's asset thumbnails went with its session";
    EXPECT_FALSE(root->activityBadges()) << "the account's badge went with its session";
    EXPECT_FALSE(root->inAppNotifications()) << "the account's banners went with its session";
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->inAppNotifications());
    EXPECT_TRUE(root->inAppNotifications()->notifications().isEmpty()) << "the next session shows none of them";
}

// The asset reconciliations go out for the account once its key is
// verified in front, and for the next account once its key is: a sign-out
// leaves nothing of the last account's runs to wait for.
TEST_F(DemoRootSession, TheAssetReconciliationsGoOutForEachSignedInAccount)
{
    const auto reconciled = [&] {
        return !backend.requests("POST", "/api/v1/assets/actions/reconcile-automation").isEmpty()
            && !backend.requests("POST", "/api/v1/assets/actions/reseal-default-wyrle").isEmpty();
    };
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    test::signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil(reconciled)) << "the first account's reconciliations never went out";

    const std::shared_ptr<fake::Gate> held = backend.on("POST", "/api/v1/assets/actions/reconcile-automation").hold();
    test::runTask(root->auth().signOut());
    backend.clearRequests();
    test::signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); })) << "the next account's never went out";
    held->release(fake::Reply::json(QJsonObject{{QStringLiteral("scanned"), 0}}));
    test::pumpEvents();
    Q_EMIT qGuiApp->applicationStateChanged(QGuiApplication::applicationState());
}

// Another account signed in over this one starts a session of nobody, never
// with the last account's record, and then holds its own person.
TEST_F(DemoRootSession, TheNextAccountsSessionHoldsOnlyItsOwnPerson)
{
    test::signInDemoUser(*root);
    ASSERT_TRUE(test::pumpUntil([&] { return root->backendUser() && root->backendUser()->user(); }));

    std::optional<std::optional<User>> atStart;
    const QObject watching;
    QObject::connect(&root->currentAccount(), &CurrentAccount::changed, &watching, [&] {
        if (const OptionalRef<BackendUser> next = root->backendUser(); next && !atStart)
            atStart = next->user();
    });
    test::runTask(root->auth().signIn(QStringLiteral("robin.hale@example.com"), QStringLiteral("quorell-robin")));
    ASSERT_TRUE(test::pumpUntil([&] { return atStart.has_value(); })) << "the next account was never adopted";
    EXPECT_FALSE(*atStart) << "the next session began with " << (*atStart)->email.toStdString();
    ASSERT_TRUE(test::pumpUntil([&] { return root->backendUser() && root->backendUser()->user(); }));
    EXPECT_EQ(root->backendUser()->user()->email, QStringLiteral("robin.hale@example.com"));
}

// A pending list answered after sign-out lands nowhere and asks nothing
// again.
TEST_F(DemoRootSession, SharedProposalsAnsweredAfterSignOutLandNowhere)
{
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->sharedProposals());
    ASSERT_TRUE(test::runTask(root->sharedProposals()->refreshPending()));
    ASSERT_FALSE(root->sharedProposals()->pending().isEmpty()) << "the demo user has a proposal waiting";

    const std::shared_ptr<fake::Gate> gate = backend.on("GET", "/api/v1/proposals/pending").hold();
    QCoro::Task<bool> loading = root->sharedProposals()->refreshPending();
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    test::runTask(root->auth().signOut());
    backend.clearRequests();
    gate->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("late")}}, 500));
    EXPECT_THROW(test::runTask(std::move(loading)), Cancelled);
    test::pumpEvents();
    EXPECT_TRUE(backend.requests("GET", "/api/v1/proposals/pending").isEmpty()) << "nothing is asked again";
}

QStringList workspaceSnapshots(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("workspace-bootstrap*.json")}, QDir::Files);
}

// The workspace is the session's: a bootstrap answered after sign-out
// applies nothing and writes no snapshot, and the next session's workspace
// starts empty, with nothing of the last one but what its bootstrap brings.
TEST_F(DemoRootSession, ABootstrapAnsweredAfterSignOutLandsNowhereAndTheNextWorkspaceStartsEmpty)
{
    EXPECT_FALSE(root->workspace());
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->workspace());
    WorkspaceStore &first = *root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return first.isWorkspaceReady() && !first.isRefreshing(); }));
    const QString snapshots = first.snapshotDirectory();
    first.waitForPendingWrites();
    ASSERT_FALSE(workspaceSnapshots(snapshots).isEmpty()) << "the applied bootstrap was saved";
    const QString uid = *root->auth().firebaseSessionID();
    const QByteArray reply = test::runTask(WorkspaceBootstrapAPI::fetchWorkspaceBootstrap(uid, root->api()));

    const std::shared_ptr<fake::Gate> gate = backend.on("GET", "/api/v1/auth/workspace-bootstrap").hold();
    QCoro::Task<bool> refreshing = first.refreshBootstrap();
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    test::runTask(root->auth().signOut());
    EXPECT_FALSE(root->workspace()) << "the workspace went with its session";
    EXPECT_TRUE(test::pumpUntil([&] { return workspaceSnapshots(snapshots).isEmpty(); }))
        << "and its files with the sign-out";

    gate->release(fake::Reply::text(reply, "application/json"));
    const Settled<bool> refreshed = test::runTask(settled(std::move(refreshing)));
    test::pumpEvents();
    EXPECT_FALSE(refreshed.value.value_or(false)) << "nothing was applied";
    EXPECT_TRUE(workspaceSnapshots(snapshots).isEmpty()) << "nor saved";
    EXPECT_FALSE(root->auth().currentUser()) << "nor its user adopted";

    std::optional<bool> startedEmpty;
    const QObject watching;
    QObject::connect(&root->currentAccount(), &CurrentAccount::changed, &watching, [&] {
        if (const OptionalRef<WorkspaceStore> next = root->workspace())
            startedEmpty = next->wyrles().isEmpty() && !next->isWorkspaceReady() && !next->contents().cachedUserId();
    });
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->workspace());
    EXPECT_EQ(startedEmpty, true);
    ASSERT_TRUE(test::pumpUntil([&] { return root->workspace()->isWorkspaceReady(); }));
    EXPECT_FALSE(root->workspace()->wyrles().isEmpty()) << "its own bootstrap filled it";
}

// A switch straight to another account: the leaving account's workspace
// goes with its session, its snapshot with the switch, and the next
// account's workspace starts empty and is filled by its own bootstrap.
TEST_F(DemoRootSession, ADirectSwitchLeavesNothingOfTheFirstWorkspaceOnThisComputer)
{
    test::signInDemoUser(*root);
    ASSERT_TRUE(root->workspace());
    const QPointer<WorkspaceStore> first = &*root->workspace();
    ASSERT_TRUE(test::pumpUntil([&] { return first->isWorkspaceReady() && !first->isRefreshing(); }));
    const QString snapshots = first->snapshotDirectory();
    first->waitForPendingWrites();
    const QStringList firstFiles = workspaceSnapshots(snapshots);
    ASSERT_FALSE(firstFiles.isEmpty()) << "the applied bootstrap was saved";

    std::optional<bool> startedEmpty;
    const QObject watching;
    QObject::connect(&root->currentAccount(), &CurrentAccount::changed, &watching, [&] {
        if (const OptionalRef<WorkspaceStore> next = root->workspace())
            startedEmpty = next->wyrles().isEmpty() && !next->isWorkspaceReady() && !next->contents().cachedUserId();
    });
    const QJsonObject second =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][1].toObject();
    test::runTask(root->identity().signIn(second[QStringLiteral("email")].toString(),
        second[QStringLiteral("password")].toString()));
    // The switch lands after the sign-in returns: the first store is ready
    // until its session goes.
    ASSERT_TRUE(test::pumpUntil([&] {
        return root->workspace() && &*root->workspace() != first.data() && root->workspace()->isWorkspaceReady();
    }));
    EXPECT_FALSE(first) << "the first workspace went with its session";
    EXPECT_EQ(startedEmpty, true);
    root->workspace()->waitForPendingWrites();
    const QStringList files = workspaceSnapshots(snapshots);
    EXPECT_FALSE(files.isEmpty()) << "the second account's bootstrap was saved";
    for (const QString &file : firstFiles)
        EXPECT_FALSE(files.contains(file)) << file.toStdString();
}

// The turns that went out for the session's account: a start, its stream,
// its state, a stop or an answer.
qsizetype turnRequests(const fake::FakeBackend &backend)
{
    qsizetype count = 0;
    for (const fake::Request &request : backend.requests()) {
        if (request.path().contains("/turns"))
            ++count;
    }
    return count;
}

// A turn streaming at sign-out ends with its account's session: the stream
// is cancelled, its late reply changes nothing and nothing more is asked for
// it; the next session's manager has none of the old queue.
TEST(RootSession, ATurnStreamingAtSignOutEndsWithTheSession)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = test::demoAgentRoot(backend, folder);
    const std::shared_ptr<fake::Gate> stream = backend.on("GET", "/api/v1/turns/{turn_id}/events").hold();
    const QPointer<ChatStreamingManager> manager(&root->streaming());
    const ChatStreamingManager::SessionPtr session = manager->sender().sendMessage({.threadId = test::demoAgentThread,
        .content = QStringLiteral("What changed this week?"),
        .fromComposer = true});
    ASSERT_TRUE(session);
    ASSERT_TRUE(test::pumpUntil([&] { return stream->hasArrived(); }, std::chrono::seconds(10)));
    QueuedMessage queued;
    queued.id = QUuid::createUuid();
    queued.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    queued.content = QueuedMessage::Text{QStringLiteral("And the week before?"), {}};
    root->sendQueue().enqueueMessage(queued, test::demoAgentThread);
    ASSERT_TRUE(session->streamingTask);
    const TaskHandle streaming = *session->streamingTask;

    test::runTask(root->auth().signOut());
    EXPECT_FALSE(manager) << "the manager went with the session";
    EXPECT_TRUE(streaming.isCancelled());
    EXPECT_THROW(root->streaming(), APIError);

    backend.clearRequests();
    stream->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("late")}}, 500));
    test::pumpEvents();
    EXPECT_EQ(turnRequests(backend), 0) << "nothing is asked again for the turn";
    EXPECT_FALSE(session->completedMessage());

    test::signInDemoUser(*root);
    EXPECT_TRUE(root->streaming().records().queuedMessages().isEmpty());
    EXPECT_TRUE(root->streaming().records().returnedDrafts().isEmpty());
}

// The account session held with the Claude helper app ends with the
// sign-out: the helper hears the stamp the session carried.
TEST_F(DemoRootSession, ASignOutEndsTheAccountSessionTheClaudeHelperHolds)
{
    fake::FakeBackend helper;
    ASSERT_TRUE(helper.listen());
    helper.on("POST", "/v1/account-session/end").always(fake::Reply::empty(202));
    const QString helperFolder = ClaudeHelperFile::standardContainerFolder(folder.filePath(QStringLiteral("runtime")));
    ASSERT_TRUE(QDir().mkpath(helperFolder));
    QFile helperFile(QDir(helperFolder).filePath(QStringLiteral("helper.json")));
    ASSERT_TRUE(helperFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(helperFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    helperFile.write(QJsonDocument(QJsonObject{{QStringLiteral("port"), helper.port()},
                                       {QStringLiteral("secret"), QStringLiteral("s3cret")},
                                       {QStringLiteral("pid"), QCoreApplication::applicationPid()}})
                         .toJson());
    helperFile.close();

    test::signInDemoUser(*root);
    const std::optional<quint64> stamp = root->auth().currentClaudeSessionStamp();
    ASSERT_TRUE(stamp);
    test::runTask(root->auth().signOut());

    ASSERT_TRUE(test::pumpUntil([&] { return !helper.requests().isEmpty(); }));
    const fake::Request &ended = helper.requests().constFirst();
    EXPECT_EQ(ended.target, "/v1/account-session/end");
    EXPECT_EQ(ended.header("Authorization"), "Bearer s3cret");
    EXPECT_EQ(ended.body, QByteArray(R"({"account_session":)") + QByteArray::number(*stamp) + '}');
}

// A list of active turns answered after sign-out restores nothing and asks
// nothing of its turns.
TEST(RootSession, ActiveTurnsListedAfterSignOutRestoreNothing)
{
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    const auto root = test::demoAgentRoot(backend, folder);
    const std::shared_ptr<fake::Gate> listing = backend.on("GET", "/api/v1/turns/active").hold();
    QCoro::Task<ActiveTurnRefreshResult> refresh = root->streaming().refreshActiveTurnsEverywhere();
    ASSERT_TRUE(test::pumpUntil([&] { return listing->hasArrived(); }));

    test::runTask(root->auth().signOut());
    backend.clearRequests();
    const QJsonArray turns = fake::fixture(QStringLiteral("demo/active_turns.json")).array();
    listing->release(fake::Reply::json(QJsonObject{{QStringLiteral("turns"), turns}}));
    EXPECT_THROW(test::runTask(std::move(refresh)), Cancelled);
    test::pumpEvents();
    EXPECT_EQ(turnRequests(backend), 0);
}

} // namespace
} // namespace quorell
