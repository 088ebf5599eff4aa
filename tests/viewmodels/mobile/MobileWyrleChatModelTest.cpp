/*
 * Runs the chat screen's model on a real bus, with loads that the tests answer by hand. shown()
 * asks for the agents and, once that load has succeeded or failed, reloads the thread's details;
 * that answer is applied only if no announcement for the same thread came in between. Each load
 * appends its own SharedCompletion to roleLoads or fetches, and a test settles the newest one.
 * hidden(), or dropping the model, cancels what still waits. The asset page is tested apart from
 * the loads, through its flag, the asset to reveal and the views it reports.
 */
#include "viewmodels/mobile/MobileWyrleChatModel.h"

#include "base/async/SharedCompletion.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/account/BackendUser.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// The id is "t1" in each copy, so copies with different titles stand for one thread and the title
// tells which copy won.
Thread chatScreenThread(const QString &title, std::optional<QString> initialAction = std::nullopt)
{
    Thread thread;
    thread.id = QStringLiteral("t1");
    thread.wyrleId = QStringLiteral("w1");
    thread.title = title;
    thread.initialAction = std::move(initialAction);
    return thread;
}

// createdBy is what decides whether a person is offered the agent in a shared wyrle.
Role chatScreenRole(const char *id, const char *createdBy)
{
    Role role;
    role.id = QString::fromUtf8(id);
    role.wyrleId = QStringLiteral("w1");
    role.createdBy = QString::fromUtf8(createdBy);
    return role;
}

std::exception_ptr chatScreenFailure()
{
    return std::make_exception_ptr(std::runtime_error("offline"));
}

class MobileWyrleChatModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Work still waiting ends with the screen.
        model.reset();
        // Lets cancelled loads unwind before their waiters are counted.
        pumpEvents();
        for (const SharedCompletion<QList<Role>> &load : roleLoads)
            EXPECT_EQ(load.waiters(), 0);
        for (const SharedCompletion<Thread> &fetch : fetches)
            EXPECT_EQ(fetch.waiters(), 0);
    }

    MobileWyrleChatModel &make(MobileWyrleChatModel::Inputs inputs)
    {
        // An id left empty becomes "w1", the wyrle of the threads and agents built above, so tests
        // can leave the wyrle out.
        if (inputs.wyrle.id.isEmpty())
            inputs.wyrle.id = QStringLiteral("w1");
        model = std::make_unique<MobileWyrleChatModel>(std::move(inputs),
            MobileWyrleChatModel::Dependencies{
                .notifications = bus,
                .analytics = analytics.service(),
                .loadRoles = [this](QString wyrleId, CancellationToken token) -> QCoro::Task<QList<Role>> {
                    roleWyrleIds.append(wyrleId);
                    SharedCompletion<QList<Role>> load;
                    // Copies of a completion share one state: settling the copy in the list
                    // resumes the wait on the local one below.
                    roleLoads.append(load);
                    co_return co_await load.wait(std::move(token));
                },
                .fetchThread = [this](QString threadId, CancellationToken token) -> QCoro::Task<Thread> {
                    // Noted before the wait, so a fetch that is still held can already be checked.
                    fetchedIds.append(threadId);
                    SharedCompletion<Thread> fetch;
                    fetches.append(fetch);
                    co_return co_await fetch.wait(std::move(token));
                },
                .backendUser = backendUser,
                .printLine = [this](const QString &line) { printed.append(line); },
            });
        return *model;
    }

    MobileWyrleChatModel &makeOpened(Thread thread = chatScreenThread(QStringLiteral("Opened")))
    {
        return make({.thread = std::move(thread)});
    }

    // Shows the screen and answers its agent load, leaving the detail reload waiting.
    void showWithRoles(QList<Role> roles = {})
    {
        // Nothing is pumped: shown() gets as far as the agent load, and finish() runs on to the
        // detail fetch before it returns. The checks expect exactly one of each, so call this on
        // the first showing or after clearing both lists. A failed ASSERT leaves this helper only,
        // not the test that called it.
        model->shown();
        ASSERT_EQ(roleLoads.size(), 1);
        roleLoads.last().finish(std::move(roles));
        ASSERT_EQ(fetches.size(), 1);
    }

    NotificationBus bus;
    RecordedSurfaceViews analytics;
    // The person's backend id in the content's session.
    BackendUser backendUser{User{.id = QStringLiteral("p1")}};
    QStringList roleWyrleIds;
    QStringList fetchedIds;
    QList<SharedCompletion<QList<Role>>> roleLoads;
    QList<SharedCompletion<Thread>> fetches;
    QStringList printed;
    // Declared last, so it is destroyed before the bus, the user and the lists its dependencies
    // refer to.
    std::unique_ptr<MobileWyrleChatModel> model;
};

TEST_F(MobileWyrleChatModelTest, AnAnnouncementDuringTheDetailReloadWinsOverTheReloadsAnswer)
{
    MobileWyrleChatModel &screen = makeOpened();
    showWithRoles();
    EXPECT_EQ(fetchedIds, QStringList{QStringLiteral("t1")});

    // Arrives while the detail reload still waits, and is applied at once and counted.
    bus.post(DidUpdateThread{.thread = chatScreenThread(QStringLiteral("Announced"))});
    EXPECT_EQ(screen.activeThread().title, QStringLiteral("Announced"));
    EXPECT_EQ(screen.threadUpdates(), 1);

    // This answer was asked for before the announcement. Applying it would put the older title
    // back.
    fetches.last().finish(chatScreenThread(QStringLiteral("Fetched before")));
    ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));
    EXPECT_EQ(screen.activeThread().title, QStringLiteral("Announced"));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(MobileWyrleChatModelTest, RefreshesKeepHowTheThreadWasOpenedSoTheComposerStaysFocused)
{
    MobileWyrleChatModel &screen = makeOpened(chatScreenThread(QStringLiteral("Opened"), QStringLiteral("research")));
    EXPECT_TRUE(screen.autoFocusComposer());
    showWithRoles();

    // The server's copy has no initial action.
    fetches.last().finish(chatScreenThread(QStringLiteral("Fetched")));
    ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));
    EXPECT_EQ(screen.activeThread().title, QStringLiteral("Fetched"));
    // Carried over from the opened copy, since the fetched one holds nullopt here. Without that
    // the composer would lose its focus on the first refresh.
    EXPECT_EQ(screen.activeThread().initialAction, QStringLiteral("research"));

    bus.post(DidUpdateThread{.thread = chatScreenThread(QStringLiteral("Announced"))});
    EXPECT_EQ(screen.activeThread().title, QStringLiteral("Announced"));
    EXPECT_EQ(screen.activeThread().initialAction, QStringLiteral("research"));
    EXPECT_TRUE(screen.autoFocusComposer());
}

TEST_F(MobileWyrleChatModelTest, TheComposerTakesFocusOnlyWhenKeptTypingOrOpenedWithAnAction)
{
    EXPECT_FALSE(makeOpened().autoFocusComposer());
    // keepsTyping is enough by itself; this thread has no initial action.
    EXPECT_TRUE(make({.thread = chatScreenThread(QStringLiteral("Made")), .keepsTyping = true}).autoFocusComposer());
}

TEST_F(MobileWyrleChatModelTest, AnAnnouncementForAnotherThreadChangesNothing)
{
    MobileWyrleChatModel &screen = makeOpened();
    showWithRoles();
    Thread other = chatScreenThread(QStringLiteral("Other"));
    other.id = QStringLiteral("t2");
    bus.post(DidUpdateThread{.thread = other});
    EXPECT_EQ(screen.threadUpdates(), 0);
    // Compares the whole thread, so no field of the other one may have slipped in.
    EXPECT_EQ(screen.activeThread(), chatScreenThread(QStringLiteral("Opened")));

    // The reload still applies: nothing newer came for this thread.
    fetches.last().finish(chatScreenThread(QStringLiteral("Fetched")));
    ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));
    EXPECT_EQ(screen.activeThread().title, QStringLiteral("Fetched"));
}

TEST_F(MobileWyrleChatModelTest, FailedLoadsPrintTheirLineAndShowNothingElse)
{
    MobileWyrleChatModel &screen = makeOpened();
    screen.shown();
    ASSERT_EQ(roleLoads.size(), 1);
    roleLoads.last().fail(chatScreenFailure());
    // The detail reload follows a failed agent load.
    ASSERT_TRUE(pumpUntil([&] { return fetches.size() == 1; }));
    fetches.last().fail(chatScreenFailure());
    ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));

    // The agents' line comes first because that load ends first. Each line names the id that was
    // asked for and leaves out the error's own text.
    EXPECT_EQ(printed,
        (QStringList{QString::fromUtf8("❌ MobileWyrleChatView: Failed to load roles for wyrle w1"),
            QString::fromUtf8("⚠️ MobileWyrleChatView: Failed to refresh thread details for t1")}));
    EXPECT_TRUE(screen.roles().isEmpty());
    EXPECT_EQ(screen.activeThread(), chatScreenThread(QStringLiteral("Opened")));
}

TEST_F(MobileWyrleChatModelTest, EachShowingLoadsTheAgentsAgainAndHidingEndsTheLoadSilently)
{
    MobileWyrleChatModel &screen = makeOpened();
    showWithRoles({chatScreenRole("r1", "p1")});
    fetches.last().finish(chatScreenThread(QStringLiteral("Fetched")));
    ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));
    EXPECT_EQ(screen.roles().size(), 1);

    screen.hidden();
    screen.shown();
    ASSERT_EQ(roleLoads.size(), 2);
    // Hides the screen while the second agent load still waits. Unlike a failure, this
    // cancellation prints no line and starts no detail reload, so fetches stays at 1, and the
    // agent from the first showing is kept.
    screen.hidden();
    ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));
    EXPECT_EQ(roleWyrleIds, (QStringList{QStringLiteral("w1"), QStringLiteral("w1")}));
    EXPECT_EQ(fetches.size(), 1);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(screen.roles().size(), 1);
}

TEST_F(MobileWyrleChatModelTest, TheTimelineIsOfferedOnlyTheAgentsThePersonMayUse)
{
    const QList<Role> loaded{chatScreenRole("mine", "p1"), chatScreenRole("theirs", "p2")};
    struct Case
    {
        const char *name;
        WyrleType type;
        std::optional<User> signedIn;
        QStringList offered;
    };
    // A personal wyrle offers both agents. A shared one offers those created by the signed-in
    // person, so p1 gets "mine" but not "theirs", and with nobody signed in the list is empty.
    const QList<Case> cases{
        {"personal", WyrleType::personal, User{.id = QStringLiteral("p1")},
            {QStringLiteral("mine"), QStringLiteral("theirs")}},
        {"shared", WyrleType::shared, User{.id = QStringLiteral("p1")}, {QStringLiteral("mine")}},
        {"shared, nobody signed in", WyrleType::shared, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backendUser.set(c.signedIn);
        Wyrle wyrle;
        wyrle.id = QStringLiteral("w1");
        wyrle.wyrleType = c.type;
        MobileWyrleChatModel &screen = make({.thread = chatScreenThread(QStringLiteral("Opened")), .wyrle = wyrle});
        // Drops the load and the fetch of the case before, since showWithRoles() expects exactly
        // one of each.
        roleLoads.clear();
        fetches.clear();
        showWithRoles(loaded);
        QStringList offered;
        for (const Role &role : screen.visibleRoles())
            offered.append(role.id);
        EXPECT_EQ(offered, c.offered);
        // Ends the detail reload, so no work is waiting when the next case replaces the model.
        fetches.last().finish(chatScreenThread(QStringLiteral("Opened")));
        ASSERT_TRUE(pumpUntil([&] { return screen.load().isFinished(); }));
    }

    // The user record arriving after the screen opened counts from then on.
    backendUser.set(User{.id = QStringLiteral("p1")});
    // The model is still that of the last case, shared and with nobody signed in. Nothing is
    // loaded again: visibleRoles() filters by the user known at the time of the call.
    ASSERT_EQ(model->visibleRoles().size(), 1);
    EXPECT_EQ(model->visibleRoles().first().id, QStringLiteral("mine"));
}

TEST_F(MobileWyrleChatModelTest, OnlyTheAssetsTabOpensTheAssetPage)
{
    MobileWyrleChatModel &screen = makeOpened();
    // Other kinds of tab neither open the page nor report a view.
    for (const WorkspaceTabType &type : {WorkspaceTabType::thread(chatScreenThread(QStringLiteral("Other"))),
             WorkspaceTabType::memoryList(QStringLiteral("w1")), WorkspaceTabType::tasks(QStringLiteral("w1"))}) {
        screen.openTab(*WorkspaceTab::from(type));
        EXPECT_FALSE(screen.showsAssets());
    }
    EXPECT_TRUE(analytics.lines().isEmpty());

    screen.openTab(*WorkspaceTab::from(WorkspaceTabType::assets(QStringLiteral("w1"))));
    EXPECT_TRUE(screen.showsAssets());
    EXPECT_EQ(analytics.lines(), QStringList{QStringLiteral("assets inline")});
}

TEST_F(MobileWyrleChatModelTest, ClosingTheAssetPageClearsTheAssetAndReportsTheThreadOnlyWhenItWasOpen)
{
    MobileWyrleChatModel &screen = makeOpened();
    screen.setAssetToReveal(QStringLiteral("a1"));
    // The page is closed already, so no view is reported, but the asset is cleared all the same.
    screen.setShowsAssets(false);
    EXPECT_EQ(screen.assetToReveal(), std::nullopt);
    EXPECT_TRUE(analytics.lines().isEmpty());

    screen.setAssetToReveal(QStringLiteral("a2"));
    // Opening keeps the asset, which the page needs in order to reveal it.
    screen.setShowsAssets(true);
    EXPECT_EQ(screen.assetToReveal(), QStringLiteral("a2"));
    screen.setShowsAssets(false);
    EXPECT_FALSE(screen.showsAssets());
    EXPECT_EQ(screen.assetToReveal(), std::nullopt);
    // One line, for the close. Opening by setShowsAssets(true) reported nothing, whereas openTab()
    // does report the page.
    EXPECT_EQ(analytics.lines(), QStringList{QStringLiteral("thread unknown")});
}

TEST_F(MobileWyrleChatModelTest, AHeldFlagIsReadAndWrittenThroughItsBindingAlone)
{
    bool held = false;
    QList<bool> writes;
    // The owner ignores writes of an outdated route.
    bool current = true;
    // With a binding the flag lives with the owner: the getter reads `held` and the setter may
    // refuse a write.
    MobileWyrleChatModel &screen = make({.thread = chatScreenThread(QStringLiteral("Opened")),
        .heldShowsAssets = Binding<bool>{[&] { return held; },
            [&](const bool &value) {
                writes.append(value);
                if (current)
                    held = value;
            }}});
    screen.openTab(*WorkspaceTab::from(WorkspaceTabType::assets(QStringLiteral("w1"))));
    EXPECT_TRUE(held);
    held = false;
    EXPECT_FALSE(screen.showsAssets()) << "the owner's value is read, not a copy";

    // From here the owner drops writes, so the close reaches the setter but the page stays open.
    held = true;
    current = false;
    screen.setAssetToReveal(QStringLiteral("a1"));
    screen.setShowsAssets(false);
    // True came from openTab() and false from the refused close. Changes the test makes to `held`
    // itself do not pass through the setter.
    EXPECT_EQ(writes, (QList<bool>{true, false}));
    EXPECT_TRUE(screen.showsAssets());
    // Cleared even though the owner refused to close the page.
    EXPECT_EQ(screen.assetToReveal(), std::nullopt);
}

TEST_F(MobileWyrleChatModelTest, TheRevealedAssetIsClearedOnlyWhileItIsStillTheOneToReveal)
{
    MobileWyrleChatModel &screen = makeOpened();
    screen.setAssetToReveal(QStringLiteral("a2"));
    // A report for an asset that has since been replaced must not clear the newer one.
    screen.initialAssetRevealed(QStringLiteral("a1"));
    EXPECT_EQ(screen.assetToReveal(), QStringLiteral("a2"));
    screen.initialAssetRevealed(QStringLiteral("a2"));
    EXPECT_EQ(screen.assetToReveal(), std::nullopt);
}

} // namespace
} // namespace quorell::test
