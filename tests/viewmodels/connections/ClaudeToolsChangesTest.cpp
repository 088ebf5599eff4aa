/*
 * Drives ClaudeToolsModel against a backend that records calls and leaves the test to answer them,
 * so the state between two steps can be checked. A successful change runs in this order: the
 * request goes out, its answer is applied to the model, the lists are read again, and then the
 * change's task completes. A test therefore finishes the reply, pumps until the re-read is out,
 * looks at the model, answers the lists and only then takes the result. Other tests let reads and
 * changes overlap to settle whose answer counts.
 */
#include "tests/viewmodels/connections/ClaudeToolsFixture.h"

#include "base/async/Cancelled.h"

#include <functional>

namespace quorell {
namespace {

using test::claudeFolder;
using test::claudeToolsHttpFailure;
using test::dontAskThread;
using test::runTask;
using test::standingPermission;
using HostAdd = ClaudeToolsModel::HostAddResult;
using DontAskOff = ClaudeToolsModel::DontAskOffResult;

// Chosen so that the changes tested have something to act on: two folders to turn off or reorder,
// dont ask on, developer tools off, and one host to remove or add twice.
const ClaudeToolsAllowance seeded{.folders = {claudeFolder("f1"), claudeFolder("f2")},
    .dontAsk = true,
    .developerTools = false,
    .networkHosts = {QStringLiteral("a.com")}};

struct ClaudeToolsChanges : test::ClaudeToolsFixture
{
    // Leaves one read of each list behind, which is why later tests wait for a second or third
    // call. p1 and p3 belong to f1 and p2 to f2, so dropping f1 must leave p2 alone. Announcements
    // are cleared so that tests count just their own.
    ClaudeToolsChanges()
    {
        seedAllowance(seeded);
        auto lists = model.refreshAfterChange();
        answerLists({dontAskThread("t1"), dontAskThread("t2")},
            {standingPermission("p1", "f1"), standingPermission("p2", "f2"), standingPermission("p3", "f1")});
        runTask(std::move(lists));
        announcedWyrles.clear();
    }

    // The last change answered with the allowance, then the re-reads with
    // the lists; the change's result.
    template <typename Result>
    Result finishChange(QCoro::Task<Result> change, const ClaudeToolsAllowance &answer)
    {
        // Counted before the reply is finished, so that the re-read it sets off is seen as one
        // more.
        const int reads = backend.threadReads.calls.size();
        backend.changes.calls.last().reply.finish(answer);
        EXPECT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.size() == reads + 1; }));
        // Both lists are empty after this, which matters to a test that goes on with the same
        // model.
        answerLists({}, {});
        return runTask(std::move(change));
    }
};

TEST_F(ClaudeToolsChanges, EachChangeSendsTheWholeFolderListAndDontAskAndOnlyWhatItChanges)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<bool>(ClaudeToolsModel &)> change;
        const char *body;
    };
    // Folders and dont_ask go along with whatever is changed, while developer_tools and
    // network_hosts appear just in the cases that change them. Turning on f1, already listed,
    // moves it behind f2 instead of adding it twice. Removing a host sends the remaining list,
    // here an empty one. The keys are in alphabetical order, so the bodies can be compared as
    // text.
    const Case cases[] = {
        {"folder on again goes last", [](ClaudeToolsModel &m) { return m.setFolder(claudeFolder("f1"), true); },
            R"({"dont_ask":true,"folders":[{"id":"f2","name":"F2"},{"id":"f1","name":"F1"}]})"},
        {"folder off", [](ClaudeToolsModel &m) { return m.setFolder(claudeFolder("f2"), false); },
            R"({"dont_ask":true,"folders":[{"id":"f1","name":"F1"}]})"},
        {"dont ask off", [](ClaudeToolsModel &m) { return m.setDontAsk(false); },
            R"({"dont_ask":false,"folders":[{"id":"f1","name":"F1"},{"id":"f2","name":"F2"}]})"},
        {"xcode tools on", [](ClaudeToolsModel &m) { return m.setDeveloperTools(true); },
            R"({"developer_tools":true,"dont_ask":true,"folders":[{"id":"f1","name":"F1"},{"id":"f2","name":"F2"}]})"},
        {"host removed", [](ClaudeToolsModel &m) { return m.removeHost(QStringLiteral("a.com")); },
            R"({"dont_ask":true,"folders":[{"id":"f1","name":"F1"},{"id":"f2","name":"F2"}],"network_hosts":[]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto change = c.change(model);
        // These changes share the one key, which is what makes them exclude each other.
        EXPECT_TRUE(model.changing().contains(QStringLiteral("allowance")));
        EXPECT_EQ(backend.changes.argsSent().last(), QString::fromUtf8(c.body));
        // The backend keeps the allowance as it was, for the next case.
        EXPECT_TRUE(finishChange(std::move(change), seeded));
        EXPECT_TRUE(model.changing().isEmpty());
    }
}

TEST_F(ClaudeToolsChanges, AnAllowanceChangeIsRefusedWhileAnotherRunsOrWithoutAnAllowance)
{
    // Left unanswered so that it holds the allowance key while the next two are tried.
    auto first = model.setDontAsk(false);
    EXPECT_FALSE(runTask(model.setFolder(claudeFolder("f3"), true)));
    EXPECT_EQ(runTask(model.addHost(QStringLiteral("b.com"))), HostAdd::failed);
    EXPECT_EQ(backend.changes.calls.size(), 1) << "nothing more sent";
    EXPECT_TRUE(finishChange(std::move(first), seeded));

    // A harness of its own, with no allowance loaded that a change could start from.
    test::ClaudeToolsHarness fresh;
    EXPECT_FALSE(runTask(fresh.model.setDontAsk(true)));
    // The host's form is checked before anything else: bad text is notAHost even without an
    // allowance, while the valid b.com gets as far as failed.
    EXPECT_EQ(runTask(fresh.model.addHost(QStringLiteral("not a host"))), HostAdd::notAHost);
    EXPECT_EQ(runTask(fresh.model.addHost(QStringLiteral("b.com"))), HostAdd::failed);
    EXPECT_TRUE(fresh.backend.changes.calls.isEmpty());
}

TEST_F(ClaudeToolsChanges, TurningAFolderOffDropsItsPermissionsAtOnce)
{
    ClaudeToolsAllowance withoutF1 = seeded;
    withoutF1.folders = {claudeFolder("f2")};
    auto off = model.setFolder(claudeFolder("f1"), false);
    backend.changes.calls.last().reply.finish(withoutF1);
    // The second read is the one this change sets off, the first came from the constructor. Here
    // the answer has been applied and the lists are still to come.
    ASSERT_TRUE(test::pumpUntil([&] { return backend.alwaysReads.calls.size() == 2; }));
    // Before the re-read answers.
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p2")});
    EXPECT_EQ(model.allowance(), withoutF1);
    EXPECT_EQ(announcedWyrles, QStringList{QStringLiteral("w")});
    answerLists({}, {standingPermission("p9", "f2")});
    EXPECT_TRUE(runTask(std::move(off)));
    // The re-read replaces the local edit with what the backend says.
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p9")});

    auto on = model.setFolder(claudeFolder("f3"), true);
    ClaudeToolsAllowance withF3 = withoutF1;
    withF3.folders.append(claudeFolder("f3"));
    backend.changes.calls.last().reply.finish(withF3);
    ASSERT_TRUE(test::pumpUntil([&] { return backend.alwaysReads.calls.size() == 3; }));
    // Turning a folder on has no permissions to drop, so the list stays until the re-read.
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p9")});
    answerLists({}, {});
    EXPECT_TRUE(runTask(std::move(on)));
}

TEST_F(ClaudeToolsChanges, AnAnswerWithDontAskOffEmptiesTheThreadsEvenForAHostChange)
{
    // The request adds a host, yet the answer has dont ask off. The threads are emptied by what
    // the answer says, not by what was asked.
    ClaudeToolsAllowance answer = seeded;
    answer.dontAsk = false;
    answer.networkHosts.append(QStringLiteral("b.com"));
    // Spaces and port are dropped and the case lowered, so b.com is what goes out, behind a.com.
    auto add = model.addHost(QStringLiteral("  B.com:8080 "));
    EXPECT_TRUE(backend.changes.argsSent().last().contains(QStringLiteral(R"("network_hosts":["a.com","b.com"])")));
    backend.changes.calls.last().reply.finish(answer);
    ASSERT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.size() == 2; }));
    EXPECT_TRUE(model.threads().isEmpty());
    answerLists({}, {});
    EXPECT_EQ(runTask(std::move(add)), HostAdd::added);
}

// A list read begun before the change drops its answer; the local edit stands.
TEST_F(ClaudeToolsChanges, AListReadBegunBeforeTheChangeIsDropped)
{
    // Call 1 of this list, after the constructor's call 0. The change's own re-read becomes call
    // 2, hence the wait for three.
    auto staleRead = model.loadAlways();
    ClaudeToolsAllowance withoutF1 = seeded;
    withoutF1.folders = {claudeFolder("f2")};
    auto off = model.setFolder(claudeFolder("f1"), false);
    backend.changes.calls.last().reply.finish(withoutF1);
    ASSERT_TRUE(test::pumpUntil([&] { return backend.alwaysReads.calls.size() == 3; }));
    // This late answer still holds p1. Taking it would bring back a permission of the folder just
    // turned off.
    backend.alwaysReads.calls[1].reply.finish(ClaudeStandingPermissions{
        {standingPermission("p1", "f1"), standingPermission("p2", "f2")}});
    runTask(std::move(staleRead));
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p2")});
    answerLists({}, {standingPermission("p2", "f2")});
    EXPECT_TRUE(runTask(std::move(off)));
}

// A list read begun during the change answers for the list: no local edit.
TEST_F(ClaudeToolsChanges, AListReadBegunDuringTheChangeWins)
{
    ClaudeToolsAllowance withoutF1 = seeded;
    withoutF1.folders = {claudeFolder("f2")};
    auto off = model.setFolder(claudeFolder("f1"), false);
    // Begun after the change went out, so its answer is the newer word on the list.
    auto newerRead = model.loadAlways();
    backend.alwaysReads.calls.last().reply.finish(ClaudeStandingPermissions{{standingPermission("p1", "f1")}});
    runTask(std::move(newerRead));
    backend.changes.calls.last().reply.finish(withoutF1);
    ASSERT_TRUE(test::pumpUntil([&] { return backend.alwaysReads.calls.size() == 3; }));
    // p1 belongs to f1, which is now off, and still stays: the edit is skipped, and the re-read
    // has the last word.
    EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p1")});
    answerLists({}, {});
    EXPECT_TRUE(runTask(std::move(off)));
}

TEST_F(ClaudeToolsChanges, AChangeSupersedesAnAllowanceReadInFlight)
{
    auto read = model.loadAllowance();
    ClaudeToolsAllowance answer = seeded;
    answer.developerTools = true;
    auto change = model.setDeveloperTools(true);
    // Answers with a value unlike the seeded one, so that taking it by mistake would show.
    backend.allowanceReads.calls.last().reply.finish(ClaudeToolsAllowance::none());
    runTask(std::move(read));
    EXPECT_EQ(model.allowance(), seeded) << "kept until the change answers";
    EXPECT_TRUE(finishChange(std::move(change), answer));
    EXPECT_EQ(model.allowance(), answer);
}

TEST_F(ClaudeToolsChanges, AReadBegunDuringAChangeSupersedesItsAnswer)
{
    auto change = model.setDeveloperTools(true);
    auto read = model.loadAllowance();
    // Includes the read just begun, so that read has index readsBefore - 1 and the model's extra
    // one comes after it.
    const int readsBefore = backend.allowanceReads.calls.size();
    ClaudeToolsAllowance changed = seeded;
    changed.developerTools = true;
    backend.changes.calls.last().reply.finish(changed);
    // Change and read overlapped, so neither answer can be relied on. The model drops both and
    // asks once more.
    ASSERT_TRUE(test::pumpUntil([&] { return backend.allowanceReads.calls.size() == readsBefore + 1; }));
    // Until that read answers, the allowance is unknown and not the old value.
    EXPECT_EQ(model.allowance(), std::nullopt);
    backend.allowanceReads.calls[readsBefore - 1].reply.finish(seeded); // the read begun meanwhile, now stale
    runTask(std::move(read));
    EXPECT_EQ(model.allowance(), std::nullopt);
    backend.allowanceReads.calls.last().reply.finish(changed);
    ASSERT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.size() == 2; }));
    answerLists({}, {});
    EXPECT_TRUE(runTask(std::move(change)));
    EXPECT_EQ(model.allowance(), changed);
    EXPECT_EQ(announcedWyrles, QStringList{QStringLiteral("w")});
}

TEST_F(ClaudeToolsChanges, AFailedChangeRereadsAndReportsFalse)
{
    for (const bool rereadFails : {false, true}) {
        SCOPED_TRACE(rereadFails);
        auto change = model.setDontAsk(false);
        backend.changes.calls.last().reply.fail(claudeToolsHttpFailure(500));
        // Waiting for a waiter, not just a call, makes sure that the last read is the new one and
        // is being awaited. The earlier, answered read has none.
        ASSERT_TRUE(test::pumpUntil([&] { return backend.allowanceReads.calls.last().reply.waiters() > 0; }));
        // After a failure the model can't tell whether the backend took the change, so it holds no
        // allowance until it has read one.
        EXPECT_EQ(model.allowance(), std::nullopt);
        if (rereadFails)
            backend.allowanceReads.calls.last().reply.fail(claudeToolsHttpFailure(500));
        else
            backend.allowanceReads.calls.last().reply.finish(seeded);
        ASSERT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.last().reply.waiters() > 0; }));
        answerLists({dontAskThread("t1")}, {});
        // False even when the re-read works: the result speaks of the change, not of the reload.
        EXPECT_FALSE(runTask(std::move(change)));
        EXPECT_EQ(model.loadFailed(), rereadFails);
        EXPECT_EQ(model.allowance().has_value(), !rereadFails);
        EXPECT_EQ(test::dontAskThreadIds(model.threads()), QStringList{QStringLiteral("t1")}) << "no local edit";
        EXPECT_TRUE(model.changing().isEmpty());
        seedAllowance(seeded);
    }
}

TEST_F(ClaudeToolsChanges, AddingAHostThatIsListedOrOverTheLimitSendsNothing)
{
    // Becomes a.com, which is in the list already. That counts as added with no request.
    EXPECT_EQ(runTask(model.addHost(QStringLiteral("A.com."))), HostAdd::added);
    EXPECT_EQ(runTask(model.addHost(QStringLiteral("http://a.com/"))), HostAdd::notAHost);

    ClaudeToolsAllowance full = seeded;
    full.networkHosts.clear();
    for (int i = 0; i < ClaudeToolsModel::maxNetworkHosts; ++i)
        full.networkHosts.append(QStringLiteral("h%1.com").arg(i));
    seedAllowance(full);
    EXPECT_EQ(runTask(model.addHost(QStringLiteral("new.com"))), HostAdd::tooMany);
    EXPECT_TRUE(backend.changes.calls.isEmpty());

    // One below the limit, so the same host now goes out. Its failure then takes the usual way:
    // the allowance is read first, then the lists.
    full.networkHosts.removeLast();
    seedAllowance(full);
    auto add = model.addHost(QStringLiteral("new.com"));
    EXPECT_EQ(backend.changes.calls.size(), 1) << "the 50th host is taken";
    backend.changes.calls.last().reply.fail(claudeToolsHttpFailure(400));
    ASSERT_TRUE(test::pumpUntil([&] { return backend.allowanceReads.calls.last().reply.waiters() > 0; }));
    backend.allowanceReads.calls.last().reply.finish(full);
    ASSERT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.last().reply.waiters() > 0; }));
    answerLists({}, {});
    EXPECT_EQ(runTask(std::move(add)), HostAdd::failed);
}

TEST(ClaudeToolsHosts, Normalisation)
{
    // Spaces, a final port and a final dot are dropped, but example.com:443. has its port before
    // the dot and is refused. A wildcard needs two labels behind it, so *.com fails. Labels can't
    // begin or end with a hyphen or be empty, and 63 characters is the longest that passes.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("  Example.COM:443 \n"), QStringLiteral("example.com")},
        {QStringLiteral("example.com."), QStringLiteral("example.com")},
        {QStringLiteral("*.Example.com"), QStringLiteral("*.example.com")},
        {QStringLiteral("a-b.c0.io"), QStringLiteral("a-b.c0.io")},
        {QStringLiteral("example.com:443."), std::nullopt},
        {QStringLiteral("10.0.0.1"), std::nullopt},
        {QStringLiteral("example"), std::nullopt},
        {QStringLiteral("-a.example.com"), std::nullopt},
        {QStringLiteral("a-.example.com"), std::nullopt},
        {QStringLiteral("https://example.com/"), std::nullopt},
        {QStringLiteral("*.com"), std::nullopt},
        {QStringLiteral("a..b.com"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QString(63, u'a') + QStringLiteral(".com"), QString(63, u'a') + QStringLiteral(".com")},
        {QString(64, u'a') + QStringLiteral(".com"), std::nullopt},
    };
    for (const auto &[typed, host] : cases)
        EXPECT_EQ(ClaudeToolsModel::normalizedNetworkHost(typed), host) << typed.toStdString();

    // 253 characters pass, 254 never do, even as valid labels.
    QString name = QString(61, u'a') + u'.' + QString(61, u'b') + u'.' + QString(61, u'c') + u'.' + QString(61, u'd');
    // Four labels of 61 make 244, and three dots bring it to 247. The next line adds six for 253,
    // and one more f gives 254 with each label still valid, so the length alone is what refuses
    // it.
    ASSERT_EQ(name.size(), 247);
    name += QStringLiteral(".ee.ff");
    EXPECT_EQ(ClaudeToolsModel::normalizedNetworkHost(name), name);
    EXPECT_EQ(ClaudeToolsModel::normalizedNetworkHost(name + u'f'), std::nullopt);
}

TEST_F(ClaudeToolsChanges, RemovingAStandingPermission)
{
    struct Case
    {
        const char *name;
        // Null lets the removal succeed.
        std::exception_ptr failure;
        bool removed;
    };
    // A 404 counts as removed, since the permission is gone either way. A cancelled request counts
    // as not removed.
    const Case cases[] = {
        {"deleted", nullptr, true},
        {"already gone", claudeToolsHttpFailure(404), true},
        {"refused", claudeToolsHttpFailure(500), false},
        {"cancelled", std::make_exception_ptr(Cancelled()), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The slash and question mark show that the id reaches the backend as it is, without
        // escaping by the model.
        const ClaudeStandingPermission permission = standingPermission("p/1?x", "f1");
        // Loads both permissions again, because an earlier case may have removed one.
        auto seed = model.loadAlways();
        backend.alwaysReads.calls.last().reply.finish(ClaudeStandingPermissions{
            {permission, standingPermission("p2", "f2")}});
        runTask(std::move(seed));
        announcedWyrles.clear();
        const int reads = backend.alwaysReads.calls.size();

        auto removal = model.removeAlways(permission);
        // The first removal is still open, so the second is refused at once and sends nothing.
        EXPECT_FALSE(runTask(model.removeAlways(permission))) << "the same permission twice";
        EXPECT_EQ(backend.removals.argsSent().last(), QStringLiteral("p/1?x"));
        if (c.failure)
            backend.removals.calls.last().reply.fail(c.failure);
        else
            backend.removals.calls.last().reply.finish();
        // Just a removal that counts sets off an announcement and a re-read. After a failure the
        // list keeps both entries and no read is made, so there is nothing to answer.
        if (c.removed) {
            ASSERT_TRUE(test::pumpUntil([&] { return backend.alwaysReads.calls.size() == reads + 1; }));
            EXPECT_EQ(test::permissionIds(model.always()), QStringList{QStringLiteral("p2")});
            answerLists({}, {standingPermission("p2", "f2")});
        }
        EXPECT_EQ(runTask(std::move(removal)), c.removed);
        EXPECT_EQ(announcedWyrles.size(), c.removed ? 1 : 0);
        EXPECT_EQ(model.always().size(), c.removed ? 1 : 2);
        EXPECT_EQ(backend.alwaysReads.calls.size(), reads + (c.removed ? 1 : 0));
        EXPECT_TRUE(model.changing().isEmpty());
    }
}

TEST_F(ClaudeToolsChanges, TurningDontAskOffInAThread)
{
    struct Case
    {
        const char *name;
        std::optional<bool> saved; // absent: the thread service fails
        DontAskOff result;
        QStringList threadsBeforeReread;
        int announcements;
    };
    // The service's true means it changed the thread, false that there was nothing to turn off. On
    // false t1 stays listed until the re-read, yet the change is announced as in the first case. A
    // failure announces nothing.
    const Case cases[] = {
        {"turned off", true, DontAskOff::turnedOff, {QStringLiteral("t2")}, 1},
        {"already off", false, DontAskOff::alreadyOff, {QStringLiteral("t1"), QStringLiteral("t2")}, 1},
        {"service fails", std::nullopt, DontAskOff::failed, {QStringLiteral("t1"), QStringLiteral("t2")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto seed = model.loadThreads();
        backend.threadReads.calls.last().reply.finish(ClaudeDontAskThreads{{dontAskThread("t1"), dontAskThread("t2")}});
        runTask(std::move(seed));
        announcedWyrles.clear();
        const int reads = backend.threadReads.calls.size();

        auto off = model.turnOffDontAsk(QStringLiteral("t1"));
        EXPECT_TRUE(model.changing().contains(QStringLiteral("thread:t1")));
        EXPECT_EQ(runTask(model.turnOffDontAsk(QStringLiteral("t1"))), DontAskOff::failed) << "the same thread twice";
        EXPECT_EQ(backend.dontAskOffs.argsSent().last(), QStringLiteral("t1"));
        if (c.saved)
            backend.dontAskOffs.calls.last().reply.finish(*c.saved);
        else
            backend.dontAskOffs.calls.last().reply.fail(claudeToolsHttpFailure(500));
        // The threads are read again in all three cases, the failure included, unlike a failed
        // removal of a permission.
        ASSERT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.size() == reads + 1; }));
        EXPECT_EQ(test::dontAskThreadIds(model.threads()), c.threadsBeforeReread);
        backend.threadReads.calls.last().reply.finish(ClaudeDontAskThreads{{dontAskThread("t2")}});
        // The standing permissions are read again just when the service answered, so after a
        // failure no such read is open.
        if (c.saved)
            backend.alwaysReads.calls.last().reply.finish(ClaudeStandingPermissions{});
        EXPECT_EQ(runTask(std::move(off)), c.result);
        EXPECT_EQ(announcedWyrles.size(), c.announcements);
        // The re-read decides the final list, so t1 is gone even where the change failed.
        EXPECT_EQ(test::dontAskThreadIds(model.threads()), QStringList{QStringLiteral("t2")});
        EXPECT_TRUE(model.changing().isEmpty());
    }
}

// Changes of different kinds run side by side, each under its own key.
TEST_F(ClaudeToolsChanges, ChangesOfDifferentKeysOverlap)
{
    // Dont ask is on already, and the request is sent all the same.
    auto allowance = model.setDontAsk(true);
    auto removal = model.removeAlways(standingPermission("p1", "f1"));
    auto thread = model.turnOffDontAsk(QStringLiteral("t1"));
    EXPECT_EQ(model.changing(),
        (QSet<QString>{QStringLiteral("allowance"), QStringLiteral("always:p1"), QStringLiteral("thread:t1")}));
    EXPECT_EQ(backend.changes.calls.size(), 1);
    EXPECT_EQ(backend.removals.calls.size(), 1);
    EXPECT_EQ(backend.dontAskOffs.calls.size(), 1);
    backend.removals.calls.last().reply.fail(claudeToolsHttpFailure(500));
    EXPECT_FALSE(runTask(std::move(removal)));
    // A failed change gives up its own key and leaves the others running.
    EXPECT_EQ(model.changing(), (QSet<QString>{QStringLiteral("allowance"), QStringLiteral("thread:t1")}));
    backend.dontAskOffs.calls.last().reply.fail(claudeToolsHttpFailure(500));
    ASSERT_TRUE(test::pumpUntil([&] { return backend.threadReads.calls.last().reply.waiters() > 0; }));
    backend.threadReads.calls.last().reply.finish(ClaudeDontAskThreads{});
    EXPECT_EQ(runTask(std::move(thread)), DontAskOff::failed);
    // The allowance change, open since the start, still completes after the other two have failed.
    EXPECT_TRUE(finishChange(std::move(allowance), seeded));
}

} // namespace
} // namespace quorell
