/*
 * Shows the root model over two wyrles and checks which loads it starts and whose answers it
 * applies when wyrles are switched, the model is hidden, notifications arrive or the app leaves
 * the foreground. shownOverTwoWyrles() returns without waiting, so a test can look at the model in
 * the middle of a load. Where that matters, a Gate holds the role request: the test waits until
 * the request has arrived, checks the state, then releases the answer. rootSettled() then shows
 * that nothing more is coming that could change the result.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "services/roles/RoleNotifications.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/viewmodels/mobile/MobileChatsRootLinksFixture.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using test::linksRoleIds;
using test::linksRoleListJson;

class MobileChatsRootLoadingTest : public test::MobileChatsRootLinksFixture
{
protected:
    // The store holds w1 (the default, with cached agents when given) and w2.
    MobileChatsRootModel &shownOverTwoWyrles(const QList<Role> &cachedW1Roles = {})
    {
        WorkspaceDiskSnapshot snapshot{.bootstrapVersion = 2,
            .userId = QStringLiteral("p1"),
            .firebaseUserId = QStringLiteral("uid-1"),
            .fetchedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
            .user = User{.id = QStringLiteral("p1")}};
        snapshot.wyrles = {test::chatsWyrle(test::chatsW1, true), test::chatsWyrle(test::chatsW2)};
        // Without cached agents w1 gets no entry in the map at all. The model then reports that it
        // is loading, where cached agents would be shown without that.
        if (!cachedW1Roles.isEmpty())
            snapshot.rolesByWyrleId = {{test::chatsW1, cachedW1Roles}};
        // The store is filled before the model is made, so the model finds both wyrles when it is
        // shown.
        workspace->applySnapshot(snapshot, false, true);
        lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
        wyrleReads.autoReply = [](const QString &) {
            return std::optional(QList<Wyrle>{test::chatsWyrle(test::chatsW1, true), test::chatsWyrle(test::chatsW2)});
        };
        MobileChatsRootModel &model = makeRoot();
        model.shown();
        return model;
    }

    // Names one wyrle in the path, unlike roles() with its {id}, so that w1 can be held while w2
    // is answered.
    fake::Route &rolesOf(const char *wyrleId)
    {
        return backend.on("GET", QByteArray("/api/v1/wyrles/") + wyrleId + "/roles");
    }

    // The wyrle is fixed to w1, so the result belongs in the cache of w1 alone.
    static Role cachedRole(const char *id)
    {
        return Role{.id = QString::fromUtf8(id), .wyrleId = test::chatsW1, .name = QStringLiteral("Scout")};
    }
};

TEST_F(MobileChatsRootLoadingTest, CachedAgentsShowAtOnceAndTheLoadedOnesReplaceThem)
{
    // The hold is set before the model is shown, so the first request cannot get an answer ahead
    // of it.
    std::shared_ptr<fake::Gate> gate = rolesOf("w1").hold();
    MobileChatsRootModel &root = shownOverTwoWyrles({cachedRole("cached")});
    // Once the request has arrived the load is known to be under way, and the checks below see the
    // state before any answer.
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    EXPECT_EQ(linksRoleIds(root.wyrleRoles()), QStringList{QStringLiteral("cached")});
    EXPECT_FALSE(root.isLoadingWyrleRoles());

    gate->release(fake::Reply::json(linksRoleListJson(test::chatsW1, {QStringLiteral("r1"), QStringLiteral("r2")})));
    // One cached agent gives way to two loaded ones. A merge would have made three and this wait
    // would fail.
    ASSERT_TRUE(test::pumpUntil([&] { return root.wyrleRoles().size() == 2; }));
    EXPECT_FALSE(root.isLoadingWyrleRoles());
    EXPECT_EQ(memoryLoads, QStringList{test::chatsW1});
    ASSERT_TRUE(rootSettled());
}

TEST_F(MobileChatsRootLoadingTest, AFailedLoadKeepsTheCachedAgentsAndSaysSoOnce)
{
    // A lasting reply: it fails the first load and also the reload further down.
    rolesOf("w1").always(fake::Reply::json(QJsonObject{}, 500));
    MobileChatsRootModel &root = shownOverTwoWyrles({cachedRole("cached")});
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(linksRoleIds(root.wyrleRoles()), QStringList{QStringLiteral("cached")});
    EXPECT_FALSE(root.isLoadingWyrleRoles());
    EXPECT_EQ(rootPrinted, QStringList{QStringLiteral("❌ Failed to load the wyrle's agents for its Overview")});

    // The reload after a change of agents fails without a word.
    notifications.post(WyrleAgentsDidChange{});
    // Two requests: one from showing the model, one from the notification. Waiting for the count
    // first makes sure that the settling below covers the reload.
    ASSERT_TRUE(test::pumpUntil([&] { return backend.requests("GET", "/api/v1/wyrles/w1/roles").size() == 2; }));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(rootPrinted.size(), 1);
    EXPECT_EQ(linksRoleIds(root.wyrleRoles()), QStringList{QStringLiteral("cached")});
}

TEST_F(MobileChatsRootLoadingTest, SwitchingWyrlesMidLoadAppliesOnlyTheLastWyrlesAgents)
{
    std::shared_ptr<fake::Gate> first = rolesOf("w1").hold();
    rolesOf("w2").always(fake::Reply::json(linksRoleListJson(test::chatsW2, {QStringLiteral("r2")})));
    MobileChatsRootModel &root = shownOverTwoWyrles();
    ASSERT_TRUE(test::pumpUntil([&] { return first->hasArrived(); }));
    EXPECT_TRUE(root.isLoadingWyrleRoles()) << "no agents cached";

    const TaskHandle switching = startTaskNow([&root](CancellationToken token) {
        return root.viewModel().handleNavigationRequest({.wyrle = test::chatsWyrle(test::chatsW2)}, std::move(token));
    });
    // Compares ids and not sizes, because w1 and w2 have one agent each and a size of 1 would not
    // say whose it is.
    ASSERT_TRUE(test::pumpUntil([&] { return linksRoleIds(root.wyrleRoles()) == QStringList{QStringLiteral("r2")}; }));
    EXPECT_FALSE(root.isLoadingWyrleRoles());

    // w1's answer comes late and changes nothing.
    first->release(fake::Reply::json(linksRoleListJson(test::chatsW1, {QStringLiteral("r1")})));
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(linksRoleIds(root.wyrleRoles()), QStringList{QStringLiteral("r2")});
    EXPECT_FALSE(root.isLoadingWyrleRoles());
    // The memory pages of w1 were asked for too, although its agents never came to be applied.
    EXPECT_EQ(memoryLoads, (QStringList{test::chatsW1, test::chatsW2}));
}

TEST_F(MobileChatsRootLoadingTest, HidingEndsTheLoadsAndTheirAnswersChangeNothing)
{
    std::shared_ptr<fake::Gate> gate = rolesOf("w1").hold();
    MobileChatsRootModel &root = shownOverTwoWyrles();
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // Hidden before the release, so the answer reaches a load that has already been cancelled.
    root.hidden();
    gate->release(fake::Reply::json(linksRoleListJson(test::chatsW1, {QStringLiteral("r1")})));
    ASSERT_TRUE(rootSettled());
    EXPECT_TRUE(root.wyrleRoles().isEmpty());
    // Cancelled, the load leaves its flag to the next one.
    EXPECT_TRUE(root.isLoadingWyrleRoles());

    // Replaces the held reply, so the load that the next shown() starts can finish and clear the
    // flag that was left set.
    rolesOf("w1").always(fake::Reply::json(linksRoleListJson(test::chatsW1, {QStringLiteral("r1")})));
    root.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return root.wyrleRoles().size() == 1; }));
    EXPECT_FALSE(root.isLoadingWyrleRoles());
    ASSERT_TRUE(rootSettled());
}

TEST_F(MobileChatsRootLoadingTest, DeletionsForAnotherAccountAreIgnoredAndOnesNamingNobodyActedOn)
{
    MobileChatsRootModel &root = shownOverTwoWyrles();
    rolesOf("w1").always(fake::Reply::json(QJsonArray()));
    ASSERT_TRUE(test::pumpUntil([&] { return root.didLoadInitialState(); }));
    const Thread thread = test::chatsThread(QStringLiteral("t1"), test::chatsW1, 1);
    root.viewModel().navigation().openThread(thread);

    // Two that must not count: the first names another account, the second this account but no
    // thread. Had either been acted on, the thread would be discarded or closed.
    notifications.post(DidDeleteThread{.firebaseUserId = QStringLiteral("someone-else"), .threadId = thread.id});
    notifications.post(DidDeleteThread{.firebaseUserId = QStringLiteral("uid-1"), .threadId = QString()});
    EXPECT_TRUE(discarded.isEmpty());
    EXPECT_TRUE(root.viewModel().navigation().selectedThread());

    // Without an account the deletion is taken as meant for this one. The effects are read with no
    // pumping in between, since they happen while the notification is posted.
    notifications.post(DidDeleteThread{.threadId = thread.id});
    EXPECT_EQ(discarded, QStringList{thread.id});
    EXPECT_FALSE(root.viewModel().navigation().selectedThread());

    notifications.post(DidDeleteWyrle{.firebaseUserId = QStringLiteral("someone-else"), .wyrleId = test::chatsW2});
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(root.viewModel().wyrles().size(), 2);
    // The deletion is followed by a reload of the wyrles, so the reply has to leave out w2 before
    // the notification is posted.
    wyrleReads.autoReply = [](const QString &) {
        return std::optional(QList<Wyrle>{test::chatsWyrle(test::chatsW1, true)});
    };
    notifications.post(DidDeleteWyrle{.firebaseUserId = QStringLiteral("uid-1"), .wyrleId = test::chatsW2});
    ASSERT_TRUE(test::pumpUntil([&] { return root.viewModel().wyrles().size() == 1; }));
    ASSERT_TRUE(rootSettled());
}

TEST_F(MobileChatsRootLoadingTest, AThreadListNotificationCountsOnlyForTheSelectedWyrle)
{
    MobileChatsRootModel &root = shownOverTwoWyrles();
    rolesOf("w1").always(fake::Reply::json(QJsonArray()));
    ASSERT_TRUE(test::pumpUntil([&] { return root.didLoadInitialState(); }));
    ASSERT_TRUE(rootSettled());
    // How many reads the first load makes doesn't matter here. The number serves as a starting
    // point: if it is 3, mid(3) below begins with the fourth read.
    const qsizetype before = lists.calls.size();

    notifications.post(ThreadListShouldRefresh{.wyrleId = test::chatsW2});
    notifications.post(ArchivedThreadsShouldRefresh{.wyrleId = test::chatsW2});
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(lists.calls.size(), before);

    notifications.post(ThreadListShouldRefresh{.wyrleId = test::chatsW1});
    ASSERT_TRUE(rootSettled());
    const QStringList reloads = lists.argsSent().mid(before);
    // One notification reloads both the archived and the ordinary list. Their order isn't fixed
    // here, so each is looked for by itself.
    EXPECT_TRUE(reloads.contains(QStringLiteral("w1 archived forced"))) << reloads.join(u',').toStdString();
    EXPECT_TRUE(reloads.contains(QStringLiteral("w1 forced"))) << reloads.join(u',').toStdString();
}

TEST_F(MobileChatsRootLoadingTest, ComingBackToTheForegroundReloadsOnceAfterLeavingIt)
{
    MobileChatsRootModel &root = shownOverTwoWyrles();
    rolesOf("w1").always(fake::Reply::json(QJsonArray()));
    ASSERT_TRUE(test::pumpUntil([&] { return root.didLoadInitialState(); }));
    ASSERT_TRUE(rootSettled());
    const qsizetype before = lists.calls.size();

    // The model counts as active from the start, so this is no change and must not reload.
    root.setSceneActive(true);
    ASSERT_TRUE(rootSettled());
    EXPECT_EQ(lists.calls.size(), before) << "already active";

    // It takes the step out and back in to start a reload. That may read more than one list, so
    // the check asks for more calls than before and not for an exact number.
    root.setSceneActive(false);
    root.setSceneActive(true);
    ASSERT_TRUE(rootSettled());
    EXPECT_GT(lists.calls.size(), before);
}

} // namespace
