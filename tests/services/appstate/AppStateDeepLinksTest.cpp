// Links from outside and inside the app, thread links, asset hand-offs and
// the assistant's new thread.

#include "services/appstate/AppState.h"

#include "base/async/SharedCompletion.h"
#include "services/appstate/FlowValues.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The ids are lower-case UUIDs that start with letters, so toUpper() yields a different spelling
// of the same id. Their first four characters differ too, which tells apart the titles that
// threadRecord() builds.
const QString idThreadA = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString idThreadB = QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002");
const QString idWyrleW = QStringLiteral("cccccccc-0000-4000-8000-000000000003");
const QString idWyrleX = QStringLiteral("dddddddd-0000-4000-8000-000000000004");
const QString idTurnT = QStringLiteral("eeeeeeee-0000-4000-8000-000000000005");
const QString idRoleR = QStringLiteral("ffffffff-0000-4000-8000-000000000006");

// The co_return is never reached, but it makes this a coroutine. Without it the exception would
// leave the call itself instead of being kept in the task and thrown where the task is awaited.
template <typename T>
QCoro::Task<T> sampleFailure()
{
    throw test::SampleError();
    co_return T{};
}

// The title is built from the first four characters of the id, so idThreadA gives "Title of aaaa".
// A test can tell from it that the loaded record arrived, not just its id.
Thread threadRecord(const QString &id, std::optional<QString> wyrleId)
{
    Thread thread;
    thread.id = id;
    thread.wyrleId = std::move(wyrleId);
    thread.title = QStringLiteral("Title of ") + id.left(4);
    return thread;
}

class AppStateDeepLinksTest : public test::AppStateFixture
{
protected:
    // Each thread load waits until the test finishes its completion.
    QHash<QString, SharedCompletion<Thread>> threadLoads;
    // One entry for each createThread call, as wyrle id, slash, agent id, with "none" where no
    // agent was passed.
    QStringList createdThreads;

    AppStateDeepLinksTest()
    {
        // operator[] creates the completion on first use, from whichever side comes first. A test
        // can therefore finish or fail a load before the app state asks for it, and the answer
        // still arrives.
        dependencies.links.fetchThread = [this](QString threadId) -> QCoro::Task<Thread> {
            co_return co_await threadLoads[threadId].wait();
        };
    }

    void TearDown() override
    {
        // The state goes before the pump, so its remaining work ends while threadLoads and
        // createdThreads, which the dependency lambdas reach through this, still exist.
        state.reset();
        test::pumpEvents();
    }

    // Gives nullopt both when nothing is pending and when the pending link is of another kind. It
    // reads the current state, so makeState() must have run, and callers that dereference the
    // result need a thread link to be pending.
    std::optional<Thread> pendingThread() const
    {
        const auto &pending = state->pendingDeepLink();
        const auto *link = pending ? std::get_if<DeepLinkTarget::Thread>(&pending->value) : nullptr;
        return link ? std::optional(link->thread) : std::nullopt;
    }

    // Call this before makeState(), as the state is built from the dependencies. It replaces three
    // operations together: the restored wyrles, the roles, which are the same for whichever wyrle
    // is asked about, and thread creation, which answers with idThreadA in the requested wyrle.
    void useOmbryWorkspace(QList<Wyrle> restored, QList<Role> roles)
    {
        dependencies.links.restoreWorkspace = [restored]() -> QCoro::Task<QList<Wyrle>> { co_return restored; };
        dependencies.links.loadRoles = [roles](QString) -> QCoro::Task<QList<Role>> { co_return roles; };
        dependencies.links.createThread = [this](QString wyrleId,
                                              std::optional<QString> agentId) -> QCoro::Task<Thread> {
            // Agent r2 in idWyrleW is recorded as that id followed by "/r2", and a call without an
            // agent ends in "/none".
            createdThreads << wyrleId + u'/' + agentId.value_or(QStringLiteral("none"));
            co_return threadRecord(idThreadA, wyrleId);
        };
    }
};

Wyrle wyrleRecord(const QString &id, bool isDefault)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// isDefault has three states here: nullopt is a role that does not say whether it is the default,
// which is not the same record as one that says false.
Role roleRecord(const QString &id, std::optional<bool> isDefault)
{
    Role role;
    role.id = id;
    role.isDefault = isDefault;
    return role;
}

// The link names idWyrleW in both cases. A record without a wyrle is given that one, while a
// record that already carries idWyrleX keeps it, so the link's parameter only fills a gap.
TEST_F(AppStateDeepLinksTest, ThreadLinkKeepsTheThreadsOwnWyrleAndFillsAMissingOne)
{
    const struct
    {
        std::optional<QString> recordWyrle;
        QString expected;
    } cases[] = {{std::nullopt, idWyrleW}, {idWyrleX, idWyrleX}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Both cases load the same thread id. Without the clear, the second would find the
        // completion already finished with the first case's record.
        threadLoads.clear();
        AppState &appState = makeState();
        appState.handleDeepLink(QStringLiteral("quorell://threads/") + idThreadA + QStringLiteral("?wyrle_id=")
                + idWyrleW,
            AnalyticsEntryPoint::notification);
        EXPECT_FALSE(appState.pendingDeepLink()) << "the load starts after this call";
        test::pumpEvents();
        threadLoads[idThreadA].finish(threadRecord(idThreadA, c.recordWyrle));
        // The assertion also guards the dereferences below, which need a pending thread link.
        ASSERT_TRUE(test::pumpUntil([&] { return pendingThread().has_value(); }));
        EXPECT_EQ(pendingThread()->wyrleId, c.expected);
        EXPECT_EQ(pendingThread()->title, QStringLiteral("Title of aaaa"));
        EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::notification);
    }
}

// Both loads succeed. B, asked for last, finishes first and opens; A finishes afterwards, reports
// false and leaves B pending. The order of the requests decides, not the order in which the loads
// end.
TEST_F(AppStateDeepLinksTest, OnlyTheNewestThreadLinkOpensEvenWhenTheOlderLoadsLast)
{
    AppState &appState = makeState();
    test::TaskOutcome<bool> first, second;
    // Neither completion is finished yet, so both tasks are still under way when the second
    // request is made.
    test::collect(appState.openThreadById(idThreadA, std::nullopt, AnalyticsEntryPoint::notification), first);
    test::collect(appState.openThreadById(idThreadB, std::nullopt, AnalyticsEntryPoint::notification), second);

    threadLoads[idThreadB].finish(threadRecord(idThreadB, idWyrleW));
    ASSERT_TRUE(test::pumpUntil([&] { return second.done; }));
    threadLoads[idThreadA].finish(threadRecord(idThreadA, idWyrleW));
    ASSERT_TRUE(test::pumpUntil([&] { return first.done; }));

    EXPECT_EQ(second.value, true);
    EXPECT_EQ(first.value, false);
    EXPECT_EQ(pendingThread()->id, idThreadB);
}

TEST_F(AppStateDeepLinksTest, AThreadThatDoesNotLoadWritesOneLineAndGoesNowhere)
{
    test::LogCapture log("quorell.appstate");
    AppState &appState = makeState();
    // The failure is stored before the load begins, so runTask() can run the whole call through
    // without a second step from the test.
    threadLoads[idThreadA].fail(std::make_exception_ptr(test::SampleError()));

    EXPECT_FALSE(test::runTask(appState.openThreadById(idThreadA, idWyrleW, AnalyticsEntryPoint::inlineContent)));
    // The wording says "notification" although the entry point here is inlineContent. The end of
    // the line is the message of the error that was thrown.
    EXPECT_EQ(log.lines(),
        QStringList{QStringLiteral("❌ Failed to load notification thread ") + idThreadA
            + QStringLiteral(": The sample failed.")});
    EXPECT_FALSE(appState.pendingDeepLink());
}

// For each link the test goes through declining, confirming and arriving from inside the app. The
// target must be the same in the waiting and in the pending place, so the action or account id is
// not lost on the way.
TEST_F(AppStateDeepLinksTest, OutsideLinksThatActForThePersonWaitForConfirmation)
{
    const QString account = QStringLiteral("12345678-1234-4234-8234-123456789abc");
    const struct
    {
        QString url;
        DeepLinkTarget target;
    } cases[] = {
        {QStringLiteral("quorell://ombry/new-thread?action=camera"),
            DeepLinkTarget{DeepLinkTarget::OmbryNewThread{QStringLiteral("camera")}}},
        {QStringLiteral("quorell://ombry/use-account?provider_account_id=") + account,
            DeepLinkTarget{DeepLinkTarget::UseAccountForOmbry{account}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        AppState &appState = makeState();
        QList<AppState::Field> changes;
        // The makeState() call near the end of the pass destroys this sender while the list is
        // still in scope, so the connection does not outlive what it writes to.
        QObject::connect(&appState, &AppState::changed, [&changes](AppState::Field field) { changes << field; });

        appState.handleDeepLink(c.url, AnalyticsEntryPoint::deepLink);
        EXPECT_FALSE(appState.pendingDeepLink());
        // A link that only waits for an answer does not count as a navigation, so the generation
        // stays at its starting value and work begun earlier is not outdated by it.
        EXPECT_EQ(appState.navigationGeneration(), 0u);
        EXPECT_EQ(appState.linkAwaitingConfirmation(), c.target);
        EXPECT_EQ(changes, QList{AppState::Field::linkAwaitingConfirmation});

        appState.declineLinkAwaitingConfirmation();
        EXPECT_FALSE(appState.linkAwaitingConfirmation());
        EXPECT_FALSE(appState.pendingDeepLink());

        // Declining dropped the link, so it has to arrive again before it can be confirmed.
        appState.handleDeepLink(c.url, AnalyticsEntryPoint::deepLink);
        appState.confirmLinkAwaitingConfirmation();
        EXPECT_FALSE(appState.linkAwaitingConfirmation());
        EXPECT_EQ(appState.pendingDeepLink(), c.target);
        EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::deepLink);

        // From inside the app the same link goes straight through.
        makeState().handleDeepLink(c.url, AnalyticsEntryPoint::inlineContent);
        // From here the test reads state, since makeState() replaced the object and the appState
        // reference no longer refers to a live one.
        EXPECT_EQ(state->pendingDeepLink(), c.target);
        EXPECT_FALSE(state->linkAwaitingConfirmation());
    }
}

TEST_F(AppStateDeepLinksTest, OtherOutsideLinksOnlyNavigateAndForeignLinksAreIgnored)
{
    AppState &appState = makeState();
    appState.handleDeepLink(QStringLiteral("https://example.invalid/settings"), AnalyticsEntryPoint::deepLink);
    appState.handleDeepLink(QStringLiteral("QUORELL://settings"), AnalyticsEntryPoint::deepLink);
    EXPECT_FALSE(appState.pendingDeepLink());

    appState.handleDeepLink(QStringLiteral("quorell://settings"), AnalyticsEntryPoint::deepLink);
    EXPECT_EQ(appState.pendingDeepLink(), DeepLinkTarget{DeepLinkTarget::Settings{}});
    EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::deepLink);
    EXPECT_FALSE(appState.linkAwaitingConfirmation());
}

// Two screens watch the pending link; the first may take it before the
// second hears of it, which must still learn which link it was.
TEST_F(AppStateDeepLinksTest, EveryWriteOfThePendingLinkTellsItsValueEvenOnceAnObserverTookIt)
{
    // This observer plays the first screen and takes the link as soon as it hears of it. Its check
    // for a set link keeps its own clearing write from starting another one.
    AppState &appState = makeState();
    QObject::connect(&appState, &AppState::changed, &appState, [&appState](AppState::Field field) {
        if (field == AppState::Field::pendingDeepLink && appState.pendingDeepLink())
            appState.setPendingDeepLink(std::nullopt);
    });
    QStringList told;
    QObject::connect(&appState, &AppState::pendingDeepLinkSet, &appState,
        [&](const std::optional<DeepLinkTarget> &target, AnalyticsEntryPoint entryPoint) {
            told << (target ? QStringLiteral("activity ") + json::rawValue(entryPoint) : QStringLiteral("none"));
        });
    // The observer clears the link while this call is still announcing it. The inner write
    // therefore reports "none" first, and the outer one then reports its own target and entry
    // point, although nothing is pending any more.
    appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    EXPECT_FALSE(appState.pendingDeepLink());
    EXPECT_EQ(told, (QStringList{QStringLiteral("none"), QStringLiteral("activity notification")}));
}

// Each refused case changes one thing in an otherwise valid result, so the refusal can be traced
// to that change. The valid case already has its role id in upper case, which shows that only this
// id may differ in case.
TEST_F(AppStateDeepLinksTest, HandoffResultOpensItsThreadOnlyWhenEveryIdChecksOut)
{
    const auto valid = [] {
        return AssetHandoffNavigationResult{.thread = threadRecord(idThreadA, idWyrleW),
            .threadId = idThreadA,
            .turnId = idTurnT,
            .roleId = idRoleR.toUpper(),
            .turnStatus = QStringLiteral("running")};
    };
    const struct
    {
        const char *name;
        // Changes the result, the user or the generation step in place. A step other than zero
        // makes the test begin another navigation after the ticket was taken.
        std::function<void(AssetHandoffNavigationResult &, QString &user, int &generationDelta)> change;
        bool accepted;
    } cases[] = {
        {"valid, role id in upper case", [](auto &, auto &, auto &) {}, true},
        {"thread id in upper case", [](auto &r, auto &, auto &) { r.threadId = r.threadId.toUpper(); }, false},
        {"thread record of another id", [](auto &r, auto &, auto &) { r.thread.id = idThreadB; }, false},
        {"turn id in upper case", [](auto &r, auto &, auto &) { r.turnId = r.turnId.toUpper(); }, false},
        {"role id not a UUID", [](auto &r, auto &, auto &) { r.roleId = QStringLiteral("role"); }, false},
        {"another user", [](auto &, auto &u, auto &) { u = QStringLiteral("user-2"); }, false},
        {"blank user", [](auto &, auto &u, auto &) { u = QStringLiteral("  "); }, false},
        {"a later navigation", [](auto &, auto &, auto &g) { g = 1; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState &appState = makeState();
        // The ticket must be taken before the change is applied: its generation is what a later
        // navigation makes out of date.
        const AppState::NotificationNavigation ticket = appState.beginNotificationNavigation();
        AssetHandoffNavigationResult result = valid();
        // The spaces around the user id are deliberate input. The call accepts it, and the stored
        // intent below holds the trimmed "user-1".
        QString user = QStringLiteral(" user-1\n");
        int generationDelta = 0;
        c.change(result, user, generationDelta);
        if (generationDelta)
            appState.beginNotificationNavigation();

        EXPECT_EQ(appState.navigateToHandoffResult(result, user, ticket.generation, ticket.signInEpoch), c.accepted);
        // A refusal must leave neither half behind: no intent without a thread link and no thread
        // link without an intent.
        if (!c.accepted) {
            EXPECT_FALSE(appState.flows().pendingHandoffNavigation());
            EXPECT_FALSE(appState.pendingDeepLink());
            continue;
        }
        // The intent holds the role id in lower case although the result carried it in upper case,
        // so later comparisons work on one spelling.
        EXPECT_EQ(appState.flows().pendingHandoffNavigation(),
            (AssetHandoffNavigationIntent{QStringLiteral("user-1"), idThreadA, idTurnT, idRoleR}));
        EXPECT_EQ(pendingThread(), result.thread);
        EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::inlineContent);
    }
}

// The three misses come first because a hit empties the slot. They cover a wrong turn, a wrong
// user and a wrong spelling of the thread id.
TEST_F(AppStateDeepLinksTest, HandoffIntentIsTakenOnceForItsThreadTurnAndUser)
{
    AppState &appState = makeState();
    const AssetHandoffNavigationIntent intent{QStringLiteral("user-1"), idThreadA, idTurnT, idRoleR};
    appState.flows().setPendingHandoffNavigation(intent);

    EXPECT_FALSE(appState.consumePendingHandoffNavigation(idThreadA, idThreadB));
    // The upper-case ids would match by themselves, as the hit further down shows, so here it is
    // the user alone that causes the miss.
    EXPECT_FALSE(appState.consumePendingHandoffNavigation(idThreadA.toUpper(), idTurnT.toUpper(),
        [] { return std::optional(QStringLiteral("user-2")); }));
    // QUuid would read the form with braces as the same id, yet here it counts as a miss.
    EXPECT_FALSE(appState.consumePendingHandoffNavigation(QStringLiteral("{") + idThreadA + u'}', idTurnT));
    EXPECT_EQ(appState.flows().pendingHandoffNavigation(), intent) << "a miss keeps the intent";

    // Case is ignored in the comparison, but the intent comes back as it was stored, with its
    // lower-case ids.
    EXPECT_EQ(appState.consumePendingHandoffNavigation(idThreadA.toUpper(), idTurnT.toUpper()), intent);
    EXPECT_FALSE(appState.flows().pendingHandoffNavigation());
    EXPECT_FALSE(appState.consumePendingHandoffNavigation(idThreadA, idTurnT));
}

TEST_F(AppStateDeepLinksTest, NewOmbryThreadGoesToTheDefaultWyrleWithItsDefaultAgent)
{
    // The default wyrle and the default role both stand second in their lists, so picking the
    // first entry would not pass.
    useOmbryWorkspace({wyrleRecord(idWyrleX, false), wyrleRecord(idWyrleW, true)},
        {roleRecord(QStringLiteral("r1"), std::nullopt), roleRecord(QStringLiteral("r2"), true)});
    AppState &appState = makeState();

    const auto created =
        test::runTask(appState.openNewOmbryThread(QStringLiteral("photo"), AnalyticsEntryPoint::toolbar));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->second.id, idWyrleW) << "loaded, since the app state knew no default wyrle";
    EXPECT_EQ(created->first.initialAction, QStringLiteral("photo"));
    EXPECT_EQ(createdThreads, QStringList{idWyrleW + QStringLiteral("/r2")});
    EXPECT_EQ(links.attemptActions, QList{FeatureAction::threadCreate});
    // The attempt is started with the raw value of the entry point, committed, and then finished
    // with its outcome, in this order.
    EXPECT_EQ(links.attempts,
        (QStringList{QStringLiteral("start toolbar"), QStringLiteral("commit"), QStringLiteral("finish success")}));

    // A known default wyrle is used without loading; no default agent, no agent.
    createdThreads.clear();
    // A load tried now would fail, so the success below shows that the wyrle given to setWyrles()
    // was enough.
    dependencies.links.restoreWorkspace = [] { return sampleFailure<QList<Wyrle>>(); };
    dependencies.links.loadRoles = [](QString) -> QCoro::Task<QList<Role>> { co_return QList<Role>{}; };
    makeState().setWyrles({wyrleRecord(idWyrleX, true)});
    EXPECT_TRUE(test::runTask(state->openNewOmbryThread(std::nullopt, AnalyticsEntryPoint::menuCommand)));
    EXPECT_EQ(createdThreads, QStringList{idWyrleX + QStringLiteral("/none")});
}

// The two halves fail on either side of the commit. Without a default wyrle the attempt ends as
// not_ready, with no commit, no log line and no thread requested. When creation itself throws, the
// commit has been recorded and the category is unknown.
TEST_F(AppStateDeepLinksTest, NewOmbryThreadFailsQuietlyWithItsCategory)
{
    test::LogCapture log("quorell.appstate");
    useOmbryWorkspace({wyrleRecord(idWyrleX, false)}, {});
    EXPECT_FALSE(test::runTask(makeState().openNewOmbryThread(std::nullopt, AnalyticsEntryPoint::deepLink)));
    EXPECT_EQ(links.attempts,
        (QStringList{QStringLiteral("start deep_link"), QStringLiteral("finish failure not_ready")}));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(createdThreads.isEmpty());

    // The recorder belongs to the fixture and outlives each state, so the first half's entries
    // would otherwise still be in the list.
    links.attempts.clear();
    useOmbryWorkspace({wyrleRecord(idWyrleW, true)}, {});
    // This must follow useOmbryWorkspace(), which sets its own createThread and would overwrite
    // the failing one.
    dependencies.links.createThread = [](QString, std::optional<QString>) { return sampleFailure<Thread>(); };
    EXPECT_FALSE(test::runTask(makeState().openNewOmbryThread(std::nullopt, AnalyticsEntryPoint::deepLink)));
    EXPECT_EQ(links.attempts,
        (QStringList{QStringLiteral("start deep_link"), QStringLiteral("commit"),
            QStringLiteral("finish failure unknown")}));
    // Unlike the line for a thread that does not load, this one carries neither an id nor the
    // error's message.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("❌ Failed to create Ombry thread")});
}

} // namespace
} // namespace quorell
