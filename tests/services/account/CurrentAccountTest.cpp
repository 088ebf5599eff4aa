/*
 * Checks how an account's objects are built at sign-in and torn down at sign-out or at a change of
 * account, and what becomes of work still under way. The builder given to the account fills each
 * new session with probes that log their own end, so the log shows the order of teardown and
 * building. Work is tied to the account through its handle and token, and its outcome is read
 * after events were pumped, since a cancelled coroutine may settle later than the call that
 * cancelled it.
 */
#include "services/account/CurrentAccount.h"

#include "base/async/SharedCompletion.h"
#include "base/async/TaskHandle.h"
#include "services/account/AccountSession.h"
#include "services/cache/KeyedFreshRequestCache.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using AccountWyrleCache = KeyedFreshRequestCache<QString, QString>;

// An object of the account that writes its end into the test's log.
struct AccountProbe
{
    AccountProbe(QStringList &log, QString name)
        : log(log)
        , name(std::move(name))
    {
    }
    // A copy would log the same name a second time when it ends.
    AccountProbe(const AccountProbe &) = delete;
    AccountProbe &operator=(const AccountProbe &) = delete;
    ~AccountProbe() { log << name; }

    // Held by reference and written in the destructor, so the log has to outlive the session that
    // owns the probe.
    QStringList &log;
    QString name;
};

class CurrentAccountTest : public ::testing::Test
{
protected:
    FakeClock clock;
    QStringList log;
    // Not owned: it points into the current session, is set anew by each build, and must not be
    // used after sign-out.
    AccountWyrleCache *cache = nullptr;
    int loads = 0;
    // Declared after the clock, log and cache pointer, so it is destroyed first, while the probes
    // of a session still open can write to the log. The builder reads accountId() in its first
    // line, so the id has to be set before the builder runs.
    CurrentAccount account{[this](AccountSession &session) {
        log << QStringLiteral("build %1").arg(account.accountId().value_or(QString()));
        session.make<AccountProbe>(log, QStringLiteral("credentials"));
        session.make<AccountProbe>(log, QStringLiteral("client"));
        cache = &session.make<AccountWyrleCache>(clock);
        session.make<AccountProbe>(log, QStringLiteral("service"));
    }};

    // The signed-in account's wyrle list, read through its cache.
    QCoro::Task<QString> wyrles()
    {
        // Read before the wait, so that a load names the account that asked even if another one
        // signs in meanwhile.
        const QString accountId = account.accountId().value();
        const auto fetched = co_await cache->value(QStringLiteral("wyrles"), {.maxAge = 300s},
            [this, accountId](CancellationToken) { return loadWyrles(accountId); });
        co_return fetched.value;
    }

    // Takes the id by value, so the coroutine's frame keeps its own copy once the calling lambda
    // has returned.
    QCoro::Task<QString> loadWyrles(QString accountId)
    {
        ++loads;
        co_return QStringLiteral("wyrles of %1").arg(accountId);
    }
};

} // namespace

TEST_F(CurrentAccountTest, SignOutEndsTheAccountsWorkThenDestroysItsObjectsNewestFirst)
{
    account.signIn(QStringLiteral("A"));
    const AccountHandle handle = account.handle();
    const auto tokenFired = handle.token().onCancel([this] { log << QStringLiteral("token"); });
    TaskOutcome<void> sleeping;
    // Three kinds of work are left open: a sleep on the handle's token, a task owned by the
    // session, and a read through the account's cache.
    collect(clock.sleep(1h, handle.token()), sleeping);
    const TaskHandle detached =
        account.session()->tasks().startNow([this](CancellationToken token) { return clock.sleep(1h, token); });
    TaskOutcome<QString> reading;
    collect(wyrles(), reading);
    // Drops the "build A" entry, so the log holds the teardown alone.
    log.clear();

    account.signOut();
    // The token fires while the objects still exist, then they go in reverse order of making. The
    // cache, made between client and service, writes nothing.
    EXPECT_EQ(log,
        (QStringList{QStringLiteral("token"), QStringLiteral("service"), QStringLiteral("client"),
            QStringLiteral("credentials")}));
    EXPECT_EQ(account.session(), nullptr);
    EXPECT_FALSE(account.handle().isCurrent());
    EXPECT_FALSE(handle.isCurrent());
    EXPECT_TRUE(detached.isCancelled());

    pumpEvents();
    EXPECT_EQ(sleeping.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(reading.errorType, QStringLiteral("CancellationError"));
    // The read was cancelled before its loader ran.
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(detached.isFinished());
}

TEST_F(CurrentAccountTest, WorkThatResumesAfterAnAccountChangeFindsItsAccountEnded)
{
    account.signIn(QStringLiteral("A"));
    SharedCompletion<QString> reply; // a request that does not heed the token
    QString applied;
    // The handle is a parameter, so it lives in the coroutine's frame. The two references are
    // captures, read through the lambda object, so apply has to stay a named local until the
    // coroutine has resumed.
    auto apply = [&reply, &applied](AccountHandle account) -> QCoro::Task<void> {
        const QString threads = co_await reply.wait();
        // Stands between the wait and the write: the reply arrives when B is signed in, and
        // without this check the threads of A would be applied under B.
        account.throwIfEnded();
        applied = threads;
    };
    TaskOutcome<void> outcome;
    collect(apply(account.handle()), outcome);

    account.signIn(QStringLiteral("B"));
    reply.finish(QStringLiteral("threads of A"));
    pumpEvents();
    EXPECT_EQ(outcome.errorType, QStringLiteral("CancellationError"));
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_TRUE(account.handle().isCurrent());
    EXPECT_EQ(account.handle().accountId(), QStringLiteral("B"));
}

TEST_F(CurrentAccountTest, AnotherAccountGetsFreshObjectsAfterTheOldOnesAreGone)
{
    int changes = 0;
    QObject::connect(&account, &CurrentAccount::changed, [&changes] { ++changes; });
    account.signIn(QStringLiteral("A"));
    EXPECT_EQ(runTask(wyrles()), QStringLiteral("wyrles of A"));
    EXPECT_EQ(runTask(wyrles()), QStringLiteral("wyrles of A"));
    // The clock does not move between the two reads, so the second is within the 300s maximum age
    // and comes from the cache.
    EXPECT_EQ(loads, 1);

    account.signIn(QStringLiteral("A")); // the same account again keeps everything
    EXPECT_EQ(runTask(wyrles()), QStringLiteral("wyrles of A"));
    EXPECT_EQ(changes, 1);

    log.clear();
    account.signIn(QStringLiteral("B"));
    // The objects of A are gone before the builder runs for B, so the two sessions never overlap.
    EXPECT_EQ(log,
        (QStringList{QStringLiteral("service"), QStringLiteral("client"), QStringLiteral("credentials"),
            QStringLiteral("build B")}));
    // Both accounts read under the same key, "wyrles"; a cache shared between them would hand B
    // the list of A.
    EXPECT_EQ(runTask(wyrles()), QStringLiteral("wyrles of B"));
    EXPECT_EQ(loads, 2);
    // Going straight from A to B counts as one change, not as a sign-out and a sign-in.
    EXPECT_EQ(changes, 2);
}

TEST(CurrentAccount, ABuilderThatFailsLeavesNobodySignedIn)
{
    QStringList log;
    CurrentAccount account([&log](AccountSession &session) {
        session.make<AccountProbe>(log, QStringLiteral("client"));
        // Thrown after the probe was made, so the half-built session already owns an object that
        // has to be destroyed.
        if (session.userId() == QStringLiteral("broken"))
            throw std::runtime_error("no keyring");
    });
    account.signIn(QStringLiteral("A"));
    int changes = 0;
    QObject::connect(&account, &CurrentAccount::changed, [&changes] { ++changes; });

    EXPECT_THROW(account.signIn(QStringLiteral("broken")), std::runtime_error);
    EXPECT_EQ(account.session(), nullptr);
    // The first entry is the end of A's client, the second that of the session whose build failed.
    EXPECT_EQ(log, (QStringList{QStringLiteral("client"), QStringLiteral("client")}));
    // A is gone, so the change is told although the sign-in threw.
    EXPECT_EQ(changes, 1);
}

namespace {

// Writes into the log, at its end, whether the slot still shows an object.
struct ExposedSlotWatcher
{
    ExposedSlotWatcher(QStringList &log, OptionalRef<AccountProbe> &slot)
        : log(log)
        , slot(slot)
    {
    }
    ExposedSlotWatcher(const ExposedSlotWatcher &) = delete;
    ExposedSlotWatcher &operator=(const ExposedSlotWatcher &) = delete;
    ~ExposedSlotWatcher() { log << (slot ? QStringLiteral("shown") : QStringLiteral("empty")); }

    QStringList &log;
    OptionalRef<AccountProbe> &slot;
};

} // namespace

TEST(CurrentAccount, AnExposedObjectIsShownFromItsExposureUntilTeardownReachesIt)
{
    QStringList log;
    // Declared before the account, so the slot is still there when the account's last session
    // clears it.
    OptionalRef<AccountProbe> exposed;
    CurrentAccount account([&](AccountSession &session) {
        AccountProbe &service = session.make<AccountProbe>(log, QStringLiteral("service ") + session.userId());
        // The two watchers stand on either side of the exposure. Teardown goes newest first: the
        // later watcher still finds the object shown, the exposure is undone, and this one finds
        // the slot empty while the service still lives.
        session.make<ExposedSlotWatcher>(log, exposed);
        session.expose(exposed, service);
        session.make<ExposedSlotWatcher>(log, exposed);
    });
    account.signIn(QStringLiteral("A"));
    ASSERT_NE(exposed.pointer(), nullptr);
    EXPECT_EQ(exposed->name, QStringLiteral("service A"));

    account.signIn(QStringLiteral("B"));
    ASSERT_NE(exposed.pointer(), nullptr);
    EXPECT_EQ(exposed->name, QStringLiteral("service B"));
    // Drops what the end of A wrote during the second sign-in.
    log.clear();
    account.signOut();
    EXPECT_EQ(exposed.pointer(), nullptr);
    EXPECT_EQ(log, (QStringList{QStringLiteral("shown"), QStringLiteral("empty"), QStringLiteral("service B")}));
}
