/*
 * Sends links through the app state to the root of the chats tab and checks what becomes of them:
 * taken or left pending, then the place, thread, sheet or asset request they lead to, and the
 * report with their entry point. A link is taken at once, but the loads behind it finish later. A
 * test therefore follows a link, waits for a request or for the root to settle, and then reads the
 * outcome. Clearing a fake's autoReply holds its requests open, which leaves room to change
 * something before the answer comes.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "services/appstate/FlowValues.h"
#include "tests/viewmodels/mobile/MobileChatsRootLinksFixture.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;

namespace {

using MobileLinkTarget = DeepLinkTarget;

// The pending link lives in the shared app state and outlasts a call of follow when it is not
// taken, so tests clear it before the next link where that matters.
class MobileChatsRootDeepLinksTest : public test::MobileChatsRootLinksFixture
{
protected:
    // The link as a notification brings it; whether it was taken (no
    // longer pending).
    bool follow(const DeepLinkTarget &target)
    {
        appState->openPendingDeepLink(target, AnalyticsEntryPoint::notification);
        // Read without pumping events in between: true means the link was taken during the call
        // itself, and says nothing yet of what it opens.
        return !appState->pendingDeepLink();
    }
};

// The name labels failures through SCOPED_TRACE, and taken is compared with what follow returns.
struct MobileLinkRow
{
    const char *name;
    DeepLinkTarget target;
    bool taken;
    // What the row does beyond being taken or not; empty: nothing to see here.
    std::function<void(MobileChatsRootModel &root)> check;
};

TEST_F(MobileChatsRootDeepLinksTest, EachTargetIsTakenOrLeftPendingAsTheNarrowLayoutHandlesIt)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    // The agent and task rows name chatsW1, and the connections row needs some selected wyrle, so
    // the table rests on this selection.
    ASSERT_EQ(root.viewModel().selectedWyrleId(), test::chatsW1);
    const Thread thread = test::chatsThread(QStringLiteral("t1"), test::chatsW1, 1);
    // Nine targets are taken and six stay pending. The rows share one root, and a check runs right
    // after its link, before the loads have settled. That is why the two edit rows look just for a
    // started task; what those tasks present is left to the tests further down.
    const QList<MobileLinkRow> rows{
        {"addProviderKey", MobileLinkTarget{MobileLinkTarget::AddProviderKey{QStringLiteral("openai")}}, true,
            [](MobileChatsRootModel &r) {
                // An assertion in a lambda leaves the lambda alone, so the loop still goes on to
                // the next row.
                ASSERT_TRUE(r.sheets().addProviderKeyRequest());
                EXPECT_EQ(r.sheets().addProviderKeyRequest()->provider, QStringLiteral("openai"));
                EXPECT_FALSE(r.sheets().addProviderKeyRequest()->id.isNull());
            }},
        {"editProviderKey", MobileLinkTarget{MobileLinkTarget::EditProviderKey{QStringLiteral("a1")}}, true,
            [](MobileChatsRootModel &r) { EXPECT_NE(r.editProviderKeyTask().id(), 0u); }},
        {"editAgent", MobileLinkTarget{MobileLinkTarget::EditAgent{test::chatsW1, QStringLiteral("r1")}}, true,
            [](MobileChatsRootModel &r) { EXPECT_NE(r.editAgentTask().id(), 0u); }},
        {"thread", MobileLinkTarget{MobileLinkTarget::Thread{thread}}, true, {}},
        {"task", MobileLinkTarget{MobileLinkTarget::Task{QStringLiteral("k1"), test::chatsW1}}, true, {}},
        {"asset", MobileLinkTarget{MobileLinkTarget::Asset{QStringLiteral("as1")}}, true,
            [](MobileChatsRootModel &r) {
                EXPECT_EQ(r.assetLinkEntryPoint(), AnalyticsEntryPoint::notification);
                EXPECT_EQ(r.assetNavigation().requests(), 1);
            }},
        {"connectedApps", MobileLinkTarget{MobileLinkTarget::ConnectedApps{}}, true,
            [this](MobileChatsRootModel &r) {
                // This row captures the fixture as well, to read the analytics next to the root.
                EXPECT_EQ(r.viewModel().navigation().place(), MobileWyrlePlace::connectedApps);
                EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("connections notification")});
            }},
        {"settings", MobileLinkTarget{MobileLinkTarget::Settings{}}, true, {}},
        {"providerKeys", MobileLinkTarget{MobileLinkTarget::ProviderKeys{}}, true, {}},
        {"acceptWyrleInvite", MobileLinkTarget{MobileLinkTarget::AcceptWyrleInvite{QStringLiteral("tok-1")}}, false,
            {}},
        {"threadById", MobileLinkTarget{MobileLinkTarget::ThreadById{QStringLiteral("t9"), std::nullopt}}, false, {}},
        {"useAccountForOmbry", MobileLinkTarget{MobileLinkTarget::UseAccountForOmbry{QStringLiteral("a1")}}, false, {}},
        {"budgets", MobileLinkTarget{MobileLinkTarget::Budgets{}}, false, {}},
        {"usage", MobileLinkTarget{MobileLinkTarget::Usage{}}, false, {}},
        {"activity", MobileLinkTarget{MobileLinkTarget::Activity{}}, false, {}},
    };
    for (const MobileLinkRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Drops what earlier rows reported, since the connectedApps row compares the whole list.
        analytics.take();
        EXPECT_EQ(follow(row.target), row.taken);
        if (row.check)
            row.check(root);
        // The rows that are not taken leave their link behind; without this it would still be
        // pending when the next row begins.
        appState->setPendingDeepLink(std::nullopt);
    }
    ASSERT_TRUE(rootSettled());
}

TEST_F(MobileChatsRootDeepLinksTest, ConnectionsWithoutASelectedWyrleStayPending)
{
    // The stored workspace and the wyrle reads both come up empty, so the first load ends with
    // nothing to select.
    readyWorkspace({});
    wyrleReads.autoReply = [](const QString &) { return std::optional(QList<Wyrle>()); };
    lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
    MobileChatsRootModel &root = makeRoot();
    root.shown();
    // Waiting for the first load rules out the other reason for a link to stay pending, which is
    // that the load is still running.
    ASSERT_TRUE(test::pumpUntil([&] { return root.didLoadInitialState(); }));
    ASSERT_FALSE(root.viewModel().selectedWyrleId());

    EXPECT_FALSE(follow(MobileLinkTarget{MobileLinkTarget::ConnectedApps{}}));
    // A link left pending must not move the tab halfway either: no place is opened and nothing is
    // reported.
    EXPECT_EQ(root.viewModel().navigation().place(), std::nullopt);
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(MobileChatsRootDeepLinksTest, ALinkWaitsForTheFirstLoadAndIsFollowedOnceThenLaterOnesAtOnce)
{
    readyWorkspace({test::chatsWyrle(test::chatsW1, true)});
    wyrleReads.autoReply = [](const QString &) {
        return std::optional(QList<Wyrle>{test::chatsWyrle(test::chatsW1, true)});
    };
    lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
    roles().always(fake::Reply::json(QJsonArray()));
    // The first load waits for the AI connections.
    providerAccounts.autoReply = {};
    MobileChatsRootModel &root = makeRoot();
    root.shown();
    // The load is now known to hang on the accounts request, so the link below arrives in the
    // middle of it.
    ASSERT_TRUE(reached(providerAccounts, 1));

    EXPECT_FALSE(follow(MobileLinkTarget{MobileLinkTarget::Asset{QStringLiteral("as1")}}));
    EXPECT_EQ(root.assetNavigation().requests(), 0);

    // An empty list is answer enough to end the load. The link is then followed with no further
    // call from the test, and the entry point it came with has outlived the wait.
    providerAccounts.calls.first().reply.finish({});
    ASSERT_TRUE(test::pumpUntil([&] { return root.didLoadInitialState(); }));
    EXPECT_FALSE(appState->pendingDeepLink());
    EXPECT_EQ(root.assetNavigation().requests(), 1);
    EXPECT_EQ(root.assetLinkEntryPoint(), AnalyticsEntryPoint::notification);

    // Another appearance loads again but has no link to follow.
    root.hidden();
    // Replies are switched back on before the root is shown again; otherwise the second load would
    // wait for an answer nobody gives.
    providerAccounts.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>()); };
    root.shown();
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(root.assetNavigation().requests(), 1);

    // Sent directly, because follow always passes the notification entry point. With a different
    // one the test sees the later link replace the stored entry point, while the requests go from
    // 1 to 2.
    appState->openPendingDeepLink(MobileLinkTarget{MobileLinkTarget::Asset{QStringLiteral("as2")}},
        AnalyticsEntryPoint::deepLink);
    EXPECT_FALSE(appState->pendingDeepLink());
    EXPECT_EQ(root.assetNavigation().requests(), 2);
    EXPECT_EQ(root.assetLinkEntryPoint(), AnalyticsEntryPoint::deepLink);
}

TEST_F(MobileChatsRootDeepLinksTest, AnyLinkEndsTheEditFollowUpsEvenOneThatIsNotTaken)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::EditAgent{test::chatsW1, QStringLiteral("r1")}}));
    // The role request is left unanswered, which keeps the follow-up running while the next link
    // comes in.
    ASSERT_TRUE(reached(fetchedRoles, 1));
    // Kept as a copy, so that the first task can still be asked about after the root has moved on
    // to another link.
    const TaskHandle first = root.editAgentTask();

    // This target is left pending by the narrow layout, and still it cancels the follow-up of the
    // link before.
    EXPECT_FALSE(follow(MobileLinkTarget{MobileLinkTarget::Budgets{}}));
    EXPECT_TRUE(first.isCancelled());
    // The role arriving for the cancelled follow-up presents nothing.
    fetchedRoles.calls.first().reply.finish(Role{.id = QStringLiteral("r1"), .wyrleId = test::chatsW1});
    ASSERT_TRUE(rootSettled());
    EXPECT_FALSE(root.sheets().editAgentRequest());

    // Only the second link's follow-up presents the agent form.
    appState->setPendingDeepLink(std::nullopt);
    // Answers with the id that was asked for and a wyrle that is both listed and selected, so
    // nothing stands in the way of the form.
    fetchedRoles.autoReply = [](const QString &roleId) {
        return std::optional(Role{.id = roleId, .wyrleId = test::chatsW1});
    };
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::EditAgent{test::chatsW1, QStringLiteral("r2")}}));
    ASSERT_TRUE(rootSettled());
    ASSERT_TRUE(root.sheets().editAgentRequest());
    EXPECT_EQ(root.sheets().editAgentRequest()->roleId, QStringLiteral("r2"));
    EXPECT_EQ(root.sheets().editAgentRequest()->entryPoint, AnalyticsEntryPoint::notification);

    // A role of another wyrle, or of a wyrle the list lacks, presents nothing.
    for (const QString &wyrleId : {test::chatsW2, QStringLiteral("gone")}) {
        // Closes the form left by the round before, so the check below is not met by an old r3.
        root.sheets().dismissAgentEditor();
        fetchedRoles.autoReply = [wyrleId](const QString &roleId) {
            return std::optional(Role{.id = roleId, .wyrleId = wyrleId});
        };
        // The link names chatsW1 each time, while the loaded role says otherwise. The role's own
        // wyrle decides, not the one in the link.
        ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::EditAgent{test::chatsW1, QStringLiteral("r3")}}));
        ASSERT_TRUE(rootSettled());
        // value_or covers the expected case of no request at all: the default request's role id is
        // then compared, and it is not r3.
        EXPECT_NE(root.sheets().editAgentRequest().value_or(MobileChatsEditAgentRequest{}).roleId,
            QStringLiteral("r3"));
    }
}

TEST_F(MobileChatsRootDeepLinksTest, AnEditFollowUpOvertakenWhileItWaitsPresentsNothing)
{
    // One link and what happens while its request is still unanswered.
    struct Move
    {
        const char *name;
        DeepLinkTarget target;
        std::function<void(MobileChatsRootModel &root)> meanwhile;
    };
    const auto otherScreen = [](MobileChatsRootModel &root) {
        root.viewModel().navigation().openPlace(MobileWyrlePlace::people);
    };
    const QList<Move> moves{
        {"agent, screen changed", DeepLinkTarget{DeepLinkTarget::EditAgent{test::chatsW1, QStringLiteral("r1")}},
            otherScreen},
        {"connection, screen changed", DeepLinkTarget{DeepLinkTarget::EditProviderKey{QStringLiteral("a1")}},
            otherScreen},
    };
    MobileChatsRootModel &root = shownAfterFirstLoad();
    ProviderAccount account;
    account.id = QStringLiteral("a1");
    for (const Move &move : moves) {
        // Leaves the people place opened by the previous move. Without this, opening it again
        // would be no change of screen for the second move.
        root.dismissPlace();
        // The counts before the link tell later which request it caused. If the roles go from 0 to
        // 1, the role is answered below; if the account list grew instead, that list is.
        const qsizetype roles = fetchedRoles.calls.size();
        const qsizetype lists = providerAccounts.calls.size();
        ASSERT_TRUE(follow(move.target)) << move.name;
        ASSERT_TRUE(test::pumpUntil([&] {
            return fetchedRoles.calls.size() > roles || providerAccounts.calls.size() > lists;
        })) << move.name;
        // Taken before the move, so the filter at the end sees what was reported from the move on.
        analytics.take();
        move.meanwhile(root);
        // Both answers are good ones, a role of the selected wyrle and a list holding the wanted
        // account. If nothing is presented, it is because of the move and not for lack of data.
        if (fetchedRoles.calls.size() > roles)
            fetchedRoles.calls.last().reply.finish(Role{.id = QStringLiteral("r1"), .wyrleId = test::chatsW1});
        else
            providerAccounts.calls.last().reply.finish(QList<ProviderAccount>{account});
        ASSERT_TRUE(rootSettled()) << move.name;
        EXPECT_FALSE(root.sheets().editAgentRequest()) << move.name;
        EXPECT_FALSE(root.sheets().editProviderKeyAccount()) << move.name;
        // The list of connections is where a link goes when its account cannot be edited. An
        // overtaken link must not fall back to it either, nor report it.
        EXPECT_NE(root.viewModel().navigation().place(), MobileWyrlePlace::providerKeys) << move.name;
        EXPECT_TRUE(analytics.take().filter(QStringLiteral("settings_ai_connections")).isEmpty()) << move.name;
    }
}

TEST_F(MobileChatsRootDeepLinksTest, AnAIConnectionLinkEditsTheAccountOrListsThemAll)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    providerAccounts.autoReply = [](const QString &) {
        ProviderAccount account;
        account.id = QStringLiteral("a1");
        return std::optional(QList<ProviderAccount>{account});
    };
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::EditProviderKey{QStringLiteral("a1")}}));
    ASSERT_TRUE(rootSettled());
    ASSERT_TRUE(root.sheets().editProviderKeyAccount());
    EXPECT_EQ(root.sheets().editProviderKeyAccount()->id, QStringLiteral("a1"));

    // One that no longer exists, or a list that failed, opens the list.
    providerAccounts.autoReply = {};
    analytics.take();
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::EditProviderKey{QStringLiteral("gone")}}));
    // The size is read after follow has returned, so this waits for a request still to come from
    // the event loop. Had follow sent it itself, this would wait for one more.
    ASSERT_TRUE(reached(providerAccounts, providerAccounts.calls.size() + 1));
    providerAccounts.calls.last().reply.fail(test::chatsHttpFailure());
    ASSERT_TRUE(rootSettled());
    // The link was already taken when the list failed, so the failure has to lead somewhere: the
    // place opens and is reported with the link's entry point.
    EXPECT_EQ(root.viewModel().navigation().place(), MobileWyrlePlace::providerKeys);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("settings_ai_connections notification")});
}

TEST_F(MobileChatsRootDeepLinksTest, AThreadLinkOpensItsThreadInItsWyrleWithOneSurfaceView)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    analytics.take();
    // The thread belongs to chatsW2 while chatsW1 is selected, so the link has to switch the wyrle
    // before it can open the thread.
    const Thread thread = test::chatsThread(QStringLiteral("t2"), test::chatsW2, 2, QStringLiteral("Plans"));
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::Thread{thread}}));
    ASSERT_TRUE(test::pumpUntil([&] { return root.viewModel().navigation().selectedThread().has_value(); }));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(root.viewModel().selectedWyrleId(), test::chatsW2);
    EXPECT_EQ(root.viewModel().navigation().selectedThread()->id, QStringLiteral("t2"));
    // The switch of wyrle adds no report of its own; the thread's is the whole list.
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("thread notification")});

    // A thread of a wyrle the list lacks reloads the list once, then gives up.
    const qsizetype reads = wyrleReads.calls.size();
    // Taken all the same: whether the wyrle exists is known only after the reload, when follow has
    // long returned.
    ASSERT_TRUE(follow(MobileLinkTarget{
        MobileLinkTarget::Thread{test::chatsThread(QStringLiteral("t9"), QStringLiteral("gone"), 3)}}));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(wyrleReads.calls.size(), reads + 1);
    // Giving up leaves the tab as it was, with t2 still open.
    EXPECT_EQ(root.viewModel().navigation().selectedThread()->id, QStringLiteral("t2"));
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(MobileChatsRootDeepLinksTest, ATaskLinkOpensTheTasksOfItsWyrleReportedOnlyWhenNewlyShown)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    analytics.take();
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::Task{QStringLiteral("k1"), test::chatsW1}}));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(root.viewModel().navigation().place(), MobileWyrlePlace::tasks);
    // The place says just that the tasks show. Which task to open is kept apart, in a request
    // filed under the wyrle's id.
    EXPECT_EQ(taskOpenRequests.pending().value(test::chatsW1), QStringLiteral("k1"));
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("tasks notification")});

    // The tasks already shown open the next task with no second report.
    appState->setPendingDeepLink(std::nullopt);
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::Task{QStringLiteral("k2"), test::chatsW1}}));
    ASSERT_TRUE(rootSettled());
    // There is one value per wyrle, so k2 has taken the place of k1.
    EXPECT_EQ(taskOpenRequests.pending().value(test::chatsW1), QStringLiteral("k2"));
    EXPECT_TRUE(analytics.take().isEmpty());

    // A wyrle the list lacks opens nothing.
    appState->setPendingDeepLink(std::nullopt);
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::Task{QStringLiteral("k3"), QStringLiteral("gone")}}));
    ASSERT_TRUE(rootSettled());
    EXPECT_FALSE(taskOpenRequests.pending().contains(QStringLiteral("gone")));
    // The unknown wyrle neither gets a request nor disturbs the selection.
    EXPECT_EQ(root.viewModel().selectedWyrleId(), test::chatsW1);
}

TEST_F(MobileChatsRootDeepLinksTest, ALinkOverTakenByANavigationOpensNothing)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    analytics.take();
    // The wyrle list is read first; the person moves meanwhile.
    wyrleReads.autoReply = {};
    // The workspace does not know w9 yet, so the link cannot open its thread before the list has
    // been read again.
    ASSERT_TRUE(follow(MobileLinkTarget{
        MobileLinkTarget::Thread{test::chatsThread(QStringLiteral("t9"), QStringLiteral("w9"), 3)}}));
    ASSERT_TRUE(reached(wyrleReads, wyrleReads.calls.size() + 1));
    // Both moves are made while the read is open: another place is shown, and a new wyrle
    // navigation begins that the link's own work is older than.
    root.viewModel().navigation().openPlace(MobileWyrlePlace::people);
    root.viewModel().navigation().beginWyrleNavigation();
    // The answer does hold w9, so the thread could be opened now. That it stays closed comes from
    // the navigation in between.
    QList<Wyrle> withW9{test::chatsWyrle(test::chatsW1, true), test::chatsWyrle(QStringLiteral("w9"))};
    wyrleReads.calls.last().reply.finish(withW9);
    // Set after the held call is answered, so that any later read gets the same list and the root
    // can settle.
    wyrleReads.autoReply = [withW9](const QString &) { return std::optional(withW9); };
    ASSERT_TRUE(rootSettled());
    EXPECT_FALSE(root.viewModel().navigation().selectedThread());
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(MobileChatsRootDeepLinksTest, AWyrleRequestReportsItsThreadOnlyWithAnEntryPoint)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    analytics.take();
    Thread thread = test::chatsThread(QStringLiteral("t2"), test::chatsW2, 2);
    // An archived thread opens and is reported like another.
    thread.isArchived = true;
    // The signal is emitted directly, so this request goes past the pending link and its taking.
    Q_EMIT appState->openWyrleRequested(
        {.wyrle = test::chatsWyrle(test::chatsW2), .thread = thread, .entryPoint = AnalyticsEntryPoint::overviewCard});
    ASSERT_TRUE(test::pumpUntil([&] { return root.viewModel().navigation().selectedThread().has_value(); }));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("thread overview_card")});

    thread.id = QStringLiteral("t3");
    // Without an entry point the thread still opens, but there is nothing to report it with.
    Q_EMIT appState->openWyrleRequested({.wyrle = test::chatsWyrle(test::chatsW2), .thread = thread});
    // Waits for the id, because t2 is still selected and a mere check for a selected thread would
    // be true at once.
    ASSERT_TRUE(
        test::pumpUntil([&] { return root.viewModel().navigation().selectedThread()->id == QStringLiteral("t3"); }));
    ASSERT_TRUE(rootSettled());
    EXPECT_TRUE(analytics.take().isEmpty());
}

TEST_F(MobileChatsRootDeepLinksTest, AnOpenedAssetIsReportedOnceWithItsLinksEntryPoint)
{
    MobileChatsRootModel &root = shownAfterFirstLoad();
    // Gives back an asset with the requested id, so the link's request can end in a target.
    assetLoads.autoReply = [](const QString &assetId) { return std::optional(Asset{.id = assetId}); };
    analytics.take();
    ASSERT_TRUE(follow(MobileLinkTarget{MobileLinkTarget::Asset{QStringLiteral("as1")}}));
    ASSERT_TRUE(test::pumpUntil([&] { return root.assetNavigation().target().has_value(); }));
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("assets notification")});

    // The same asset again, and the target going, report nothing.
    root.assetNavigation().open(QStringLiteral("as1"));
    // The target already holds as1 and cannot signal that the second request is over, so its task
    // is waited for instead.
    ASSERT_TRUE(test::pumpUntil([&] { return root.assetNavigation().requestTask().isFinished(); }));
    root.assetNavigation().clear();
    EXPECT_TRUE(analytics.take().isEmpty());
    ASSERT_TRUE(rootSettled());
}

// The identity client may know a user before the session is signed in to
// the backend: the invitation waits for the session, not the user.
TEST_F(MobileChatsRootDeepLinksTest, AnInvitationWaitsForTheSignedInSession)
{
    // The backend would accept the invitation, so a count of 0 means it was not sent, not that it
    // was refused.
    accepts().always(fake::Reply::json(QJsonObject{}, 200));
    shownAfterFirstLoad();
    readyForInvitations();
    // Lowered after the preparations, so the session is the one thing lacking; the assertion below
    // shows the user is still known.
    authenticated = false;
    ASSERT_TRUE(signedIn);

    appState->handleDeepLink(QStringLiteral("quorell://invites/accept?token=tok-1"),
        AnalyticsEntryPoint::inlineContent);
    ASSERT_TRUE(rootSettled());
    // Gives a late send one more chance to show up before the count is compared with 0.
    test::pumpEvents();
    EXPECT_EQ(acceptsSent(), 0);
    // The link waits with its token intact, so it can still be accepted once the session is there.
    EXPECT_EQ(appState->pendingDeepLink(),
        MobileLinkTarget{MobileLinkTarget::AcceptWyrleInvite{QStringLiteral("tok-1")}});
    appState->clearStagedWyrleInvite();
    test::pumpEvents();
}

// A failed acceptance puts the invitation's link back for a later try. That
// is no new link: the tab does not send the refused token again, not at
// once and not when it next appears; a new link does.
TEST_F(MobileChatsRootDeepLinksTest, ARefusedInvitationIsSentOnceUntilANewLinkComes)
{
    // Four client errors and a server error are treated alike: none of them leads to a second try
    // by itself.
    for (const int status : {400, 403, 404, 410, 500}) {
        SCOPED_TRACE(status);
        // The backend outlives a round of the loop. Clearing its requests lets each status count
        // from 0.
        backend.clearRequests();
        // The same answer is given however often the token is sent, so a repeated send would be
        // counted and not left hanging.
        accepts().always(fake::Reply::json(QJsonObject{}, status));
        MobileChatsRootModel &root = shownAfterFirstLoad();
        readyForInvitations();

        appState->handleDeepLink(QStringLiteral("quorell://invites/accept?token=tok-1"),
            AnalyticsEntryPoint::inlineContent);
        ASSERT_TRUE(test::pumpUntil([&] { return acceptsSent() == 1; }));
        // The count reaches 1 as soon as the request goes out. The link is put back after the
        // answer, so the end of the acceptance is waited for too.
        ASSERT_TRUE(test::pumpUntil([&] { return !appState->flows().isAcceptingWyrleInvite(); }));
        ASSERT_TRUE(rootSettled());
        // Counted again after settling, because the link put back is pending like a new one and
        // could have been followed at once.
        EXPECT_EQ(acceptsSent(), 1);
        EXPECT_EQ(appState->pendingDeepLink(),
            MobileLinkTarget{MobileLinkTarget::AcceptWyrleInvite{QStringLiteral("tok-1")}});
        EXPECT_TRUE(appState->flows().pendingWyrleInviteError());

        // Appearing again makes the root look at the pending link once more, and the count must
        // stay at 1.
        root.hidden();
        root.shown();
        ASSERT_TRUE(rootSettled());
        EXPECT_EQ(acceptsSent(), 1);

        // Another token makes this a new link, so it is sent even though tok-1 was refused. Its
        // own refusal leaves the count at 2 after settling.
        appState->handleDeepLink(QStringLiteral("quorell://invites/accept?token=tok-2"),
            AnalyticsEntryPoint::inlineContent);
        ASSERT_TRUE(test::pumpUntil([&] { return acceptsSent() == 2; }));
        ASSERT_TRUE(test::pumpUntil([&] { return !appState->flows().isAcceptingWyrleInvite(); }));
        ASSERT_TRUE(rootSettled());
        EXPECT_EQ(acceptsSent(), 2);
        // Removes the invitation left by this round before the next status sends tok-1 again.
        appState->clearStagedWyrleInvite();
        test::pumpEvents();
    }
}

} // namespace
