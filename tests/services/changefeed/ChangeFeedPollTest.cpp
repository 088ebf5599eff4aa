/*
 * Checks single reads of a ChangeFeedClient, from choosing a start position to applying rows,
 * moving the cursor and saving it. The client's page fetches go through a real APIClient to a fake
 * backend, so requests, status codes and account binding are exercised as well as the scripted
 * replies. A test queues replies, or holds one behind a gate, before running poll(), then inspects
 * the requests sent, the client's state, the log lines and the recorded saves. The signed-in
 * account is kept on both the feed side and the API side, and the two have to change together.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "api/changefeed/ChangesAPI.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/changefeed/ChangeFeedClientTestFixture.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// One change row as the backend writes it.
QJsonObject pollRow(qint64 seq, const char *kind)
{
    return QJsonObject{{QStringLiteral("seq"), seq}, {QStringLiteral("kind"), QString::fromUtf8(kind)},
        {QStringLiteral("at"), QStringLiteral("2024-05-01T10:00:00Z")}};
}

// A page of count rows of kind, numbered on from firstSeq.
QJsonObject pollPage(qint64 firstSeq, int count, const char *kind, std::optional<qint64> nextCursor, bool more)
{
    // Sequences run from firstSeq without gaps: pollPage(11, 100, ...) holds 11 to 110. Since
    // nextCursor is passed separately, a test can build a page whose cursor does not match its
    // rows.
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(pollRow(firstSeq + i, kind));
    QJsonObject page{{QStringLiteral("enabled"), true}, {QStringLiteral("resync"), false},
        {QStringLiteral("more"), more}, {QStringLiteral("changes"), rows},
        {QStringLiteral("epoch"), QStringLiteral("ep-1")}};
    // With no value the key is left out altogether rather than written as null, which is how a
    // page without a next cursor is made.
    if (nextCursor)
        page.insert(QStringLiteral("next_cursor"), *nextCursor);
    return page;
}

QJsonObject pollEmptyPage(std::optional<qint64> nextCursor = std::nullopt)
{
    // With a count of 0 the first sequence and the kind go unused, and more is false, so a read
    // ends after this page.
    return pollPage(0, 0, "", nextCursor, false);
}

// The API client of APIClientFixture against the fake backend, held by a
// feed test: the feed's page requests go over the wire.
class PollWire final : public APIClientFixture
{
public:
    // GoogleTest runs SetUp() only on the fixture of the running test. This one is a plain member
    // of another fixture, so its setup has to be called by hand.
    void start() { SetUp(); }
    using APIClientFixture::backend;
    using APIClientFixture::client;
    using APIClientFixture::signedIn;

private:
    // TestBody() is pure virtual in testing::Test; without this empty override PollWire could not
    // be created as an object.
    void TestBody() override {}
};

// Unless a test clears savedCursors, its first request asks after=10 in epoch ep-1, which is why
// rows in the pages below start at 11.
const ChangeFeedStoredCursor pollStart{.cursor = 10, .epoch = QStringLiteral("ep-1")};

} // namespace

// Reads of a client signed in as uid-1 whose pages come from the fake
// backend's "/changes" route through the API client, bound to the account.
class ChangeFeedClientPoll : public ChangeFeedClientTest
{
protected:
    void SetUp() override
    {
        ChangeFeedClientTest::SetUp();
        wire.start();
        signIn(QStringLiteral("uid-1"));
        savedCursors.insert(QStringLiteral("uid-1"), pollStart);
        onFetch = [this](qint64 after, QString epoch, qint64 limit, QString account,
                      CancellationToken token) -> QCoro::Task<ChangesAPI::Response> {
            APIRequestSpec spec = ChangesAPI::changesSpec(after, epoch, limit);
            APIClient::RequestOptions options;
            // Binds the request to the account the feed is reading for. If another account is
            // signed in when the reply arrives, the client refuses the page instead of handing it
            // over.
            options.expectedUserID = account;
            QCoro::Task<ChangesAPI::Response> sending =
                wire.client->request<ChangesAPI::Response>(std::move(spec), std::move(options), token);
            co_return co_await std::move(sending);
        };
    }

    void signIn(std::optional<QString> uid)
    {
        // The feed reads signedIn and the API client reads wire.signedIn. Setting only one would
        // make requests look as if they belonged to the wrong account.
        signedIn = uid;
        wire.signedIn = uid;
    }

    fake::Route &changes() { return wire.backend.on("GET", "/api/v1/changes"); }
    QList<fake::Request> pageRequests() const { return wire.backend.requests("GET", "/api/v1/changes"); }

    // Returned as a set, so that comparisons do not depend on the order in which scopes were
    // marked.
    QSet<SyncScope> pendingScopes() const
    {
        return QSet<SyncScope>(client->state().pending.keyBegin(), client->state().pending.keyEnd());
    }

    PollWire wire;
    SyncLogLines log;
};

TEST_F(ChangeFeedClientPoll, PagesFollowEachOtherWhileMoreAndTheCursorIsSavedOnlyOnceSettled)
{
    changes()
        .once(fake::Reply::json(pollPage(11, 100, "wyrle.changed", 110, true)))
        .once(fake::Reply::json([] {
            // Rows 111 to 170 are wyrle.changed and the 40 appended ones, 171 to 210, are
            // agents.changed, so the page mixes kinds and still ends at its next cursor of 210.
            QJsonObject page = pollPage(111, 60, "wyrle.changed", 210, true);
            QJsonArray rows = page.value(QStringLiteral("changes")).toArray();
            for (int i = 0; i < 40; ++i)
                rows.append(pollRow(171 + i, "agents.changed"));
            page.insert(QStringLiteral("changes"), rows);
            // Another epoch on the page: the cursor keeps its own.
            page.insert(QStringLiteral("epoch"), QStringLiteral("ep-2"));
            return page;
        }()))
        .once(fake::Reply::json(pollPage(211, 7, "place.changed", 217, false)));

    runTask(client->poll());

    const QList<fake::Request> sent = pageRequests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].query(), "after=10&epoch=ep-1&limit=100");
    EXPECT_EQ(sent[1].query(), "after=110&epoch=ep-1&limit=100");
    // The third request still names ep-1 although the second page carried ep-2: a page moves the
    // position within an epoch but does not replace the epoch.
    EXPECT_EQ(sent[2].query(), "after=210&epoch=ep-1&limit=100");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(client->state().cursor, (ChangeFeedStoredCursor{.cursor = 217, .epoch = QStringLiteral("ep-1")}));
    // One line for each row, 100 + 60 + 40 + 7 = 207, and one closing summary. The summary adds up
    // kinds over the whole read, hence 160 for wyrle.changed from two pages.
    EXPECT_EQ(log.lines().size(), 207 + 1);
    EXPECT_EQ(log.lines().first(), u"info: change seq=11 kind=wyrle.changed at=2024-05-01T10:00:00Z");
    EXPECT_EQ(log.lines().last(), u"info: poll rows agents.changed=40 place.changed=7 wyrle.changed=160");
    EXPECT_EQ(pendingScopes(), (QSet<SyncScope>{SyncScope::wyrles(), SyncScope::activity(), SyncScope::place()}));
    // The highest wyrle.changed sequence is kept, not the highest of the page: rows 171 to 210 are
    // of another kind.
    EXPECT_EQ(client->state().pendingSeq.value(SyncScope::wyrles()), 170);
    EXPECT_EQ(client->state().consecutiveFailures, 0);
    EXPECT_EQ(client->state().readToken, std::nullopt);
    EXPECT_TRUE(saves.isEmpty()) << "scopes are still waiting for their refresh";

    // Draining refreshes the waiting scopes, and with none left pending the cursor of 217 is
    // stored. Saving it earlier could lose those refreshes if the app ended in between, since the
    // next read would start after their rows.
    runTask(client->drainRefreshes());
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().second, client->state().cursor);
}

TEST_F(ChangeFeedClientPoll, ASecondReadWhileOneRunsReturnsAtOnce)
{
    const std::shared_ptr<fake::Gate> gate = changes().hold();
    TaskOutcome<void> first;
    TaskOutcome<void> second;
    collect(client->poll(), first);
    collect(client->poll(), second);
    // Checked before the event loop is pumped, so the second call must have given up without
    // waiting for the network. The gate's arrival is awaited only afterwards, for the first read.
    EXPECT_TRUE(second.done);
    ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));

    gate->release(fake::Reply::json(pollEmptyPage(10)));
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(log.lines(), QStringList{u"info: poll empty"_qs});
}

TEST_F(ChangeFeedClientPoll, ADisabledPageAppliesNothing)
{
    // The page also carries five rows and a next cursor of 15. That the cursor stays at 10 and
    // nothing is pending shows that the disabled flag is honoured before anything else on the
    // page.
    QJsonObject page = pollPage(11, 5, "wyrle.changed", 15, false);
    page.insert(QStringLiteral("enabled"), false);
    changes().once(fake::Reply::json(page));

    runTask(client->poll());
    EXPECT_TRUE(client->state().isDisabled);
    EXPECT_EQ(client->state().cursor, pollStart);
    EXPECT_TRUE(client->state().pending.isEmpty());
    EXPECT_EQ(log.lines(), QStringList{u"info: feed disabled by the server"_qs});

    runTask(client->poll());
    EXPECT_EQ(pageRequests().size(), 1) << "a disabled feed is not read";
}

TEST_F(ChangeFeedClientPoll, AResyncTakesTheBootstrapPositionAndMarksWhatTheAppHolds)
{
    retained = {SyncScope::activity(), SyncScope::wyrleThreads(QStringLiteral("w1"))};
    client->registerOpenThread(QStringLiteral("t1"),
        [](CancellationToken) -> QCoro::Task<RefreshOutcome> { co_return RefreshOutcome::applied; });
    QJsonObject page = pollPage(11, 3, "wyrle.changed", 13, false);
    page.insert(QStringLiteral("resync"), true);
    changes().always(fake::Reply::json(page));
    std::optional<WorkspaceChangeFeed> bootstrapFeed;
    // The callback captures bootstrapFeed by reference, so setting the variable later changes what
    // the next poll() gets without installing a new callback.
    onBootstrap = [&bootstrapFeed](CancellationToken) -> QCoro::Task<std::optional<WorkspaceChangeFeed>> {
        co_return std::optional<WorkspaceChangeFeed>(bootstrapFeed);
    };

    // A bootstrap without a position leaves the resync pending.
    runTask(client->poll());
    EXPECT_TRUE(client->state().isResyncing);
    EXPECT_EQ(client->state().consecutiveFailures, 1);
    // The cursor may not move until a replacement position is known; keeping 10 lets the next read
    // ask again and meet the resync once more.
    EXPECT_EQ(client->state().cursor, pollStart);
    EXPECT_EQ(log.lines(), (QStringList{u"info: resync"_qs, u"error: resync failed failures=1"_qs}));

    bootstrapFeed = WorkspaceChangeFeed{.firebaseUserID = QStringLiteral("uid-1"),
        .cursor = 500,
        .epoch = QStringLiteral("ep-9"),
        .enabled = true,
        .serial = 2};
    runTask(client->poll());
    // The route answers with the same resync page again. This time the bootstrap supplies a
    // position, and the cursor jumps from 10 in ep-1 to 500 in ep-9, replacing the epoch too.
    EXPECT_EQ(pageRequests().last().query(), "after=10&epoch=ep-1&limit=100") << "asked from the old cursor";
    EXPECT_FALSE(client->state().isResyncing);
    EXPECT_EQ(client->state().cursor, (ChangeFeedStoredCursor{.cursor = 500, .epoch = QStringLiteral("ep-9")}));
    // After the jump the skipped changes are unknown, so each scope the app retains and each
    // registered open thread is marked instead. Scopes named by the page's own rows are not added.
    EXPECT_EQ(pendingScopes(),
        (QSet<SyncScope>{SyncScope::activity(), SyncScope::wyrleThreads(QStringLiteral("w1")),
            SyncScope::openThread(QStringLiteral("t1"))}));
    EXPECT_FALSE(client->state().pending.contains(SyncScope::wyrles())) << "the page's rows are ignored";
    EXPECT_EQ(log.lines().last(), u"info: resync");
}

TEST_F(ChangeFeedClientPoll, AFailedPageCountsAFailureAndKeepsWhatEarlierPagesApplied)
{
    changes()
        .once(fake::Reply::json(pollPage(11, 2, "wyrle.changed", 12, true)))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));

    runTask(client->poll());
    EXPECT_EQ(client->state().consecutiveFailures, 1);
    // Page one moved the cursor from 10 to 12 before page two failed with 503. The progress stays
    // in memory, so a later read need not fetch rows 11 and 12 again, but it is not saved while
    // their scope is pending.
    EXPECT_EQ(client->state().cursor, (ChangeFeedStoredCursor{.cursor = 12, .epoch = QStringLiteral("ep-1")}));
    EXPECT_TRUE(client->state().pending.contains(SyncScope::wyrles()));
    EXPECT_EQ(log.lines().last(), u"error: poll failed failures=1");
    EXPECT_FALSE(log.lines().join(u'\n').contains(u"poll rows")) << "no summary for a failed read";
    EXPECT_EQ(client->state().readToken, std::nullopt);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(ChangeFeedClientPoll, MoreWithoutAnAdvancingCursorEndsTheReadAsFailed)
{
    // The cursor is at 10 in both cases, because the first one fails without moving it. Following
    // more from an unchanged position would request the same page endlessly.
    const struct
    {
        const char *name;
        std::optional<qint64> nextCursor;
    } cases[] = {{"no next cursor", std::nullopt}, {"the same position", 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        wire.backend.clearRequests();
        changes().once(fake::Reply::json(pollPage(11, 1, "wyrle.changed", c.nextCursor, true)));
        // Both cases use the same client, so the failure count carries over: 0 to 1 in the first,
        // 1 to 2 in the second. The expectations are therefore relative to this value.
        const qint64 failures = client->state().consecutiveFailures;
        runTask(client->poll());
        EXPECT_EQ(pageRequests().size(), 1) << "the same position is not asked again";
        EXPECT_EQ(client->state().consecutiveFailures, failures + 1);
        EXPECT_EQ(log.lines().last(), QStringLiteral("error: poll failed failures=%1").arg(failures + 1));
        EXPECT_EQ(client->state().readToken, std::nullopt);
    }
}

TEST_F(ChangeFeedClientPoll, ACancelledOrStaleReadEndsSilently)
{
    // Cancelled while the page is on its way.
    {
        const std::shared_ptr<fake::Gate> gate = changes().hold();
        CancellationSource cancel;
        TaskOutcome<void> read;
        collect(client->poll(cancel.token()), read);
        // The gate's arrival proves that the request is on the wire, so cancelling now interrupts
        // a transfer and not a read that has yet to start.
        ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
        cancel.cancel();
        ASSERT_TRUE(pumpUntil([&] { return read.done; }));
        // The transfer is dropped, and no page follows: one answered now
        // could still reach the client's connection while it is torn down,
        // and the next read, sent on it, would find it lost.
        ASSERT_TRUE(pumpUntil([&] { return gate->clientDisconnected(); }));
    }
    // The account switched while the page was on its way: the client
    // refuses the page, and nothing of it is applied.
    {
        const std::shared_ptr<fake::Gate> gate = changes().hold();
        TaskOutcome<void> read;
        collect(client->poll(), read);
        ASSERT_TRUE(pumpUntil([&] { return gate->hasArrived(); }));
        signIn(QStringLiteral("uid-2"));
        gate->release(fake::Reply::json(pollPage(11, 2, "wyrle.changed", 12, false)));
        ASSERT_TRUE(pumpUntil([&] { return read.done; }));
    }
    // Neither ending is the feed's fault, so no failure is counted and no back-off begins. Rows 11
    // and 12 of the refused page leave no pending scope, and the cursor still stands at 10.
    EXPECT_EQ(client->state().consecutiveFailures, 0);
    EXPECT_TRUE(client->state().pending.isEmpty());
    EXPECT_EQ(client->state().cursor, pollStart);
    EXPECT_EQ(client->state().readToken, std::nullopt);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST_F(ChangeFeedClientPoll, WithoutACursorTheAccountsLatestBootstrapPositionStartsTheRead)
{
    savedCursors.clear();
    latestFeed = WorkspaceChangeFeed{.firebaseUserID = QStringLiteral("uid-1"),
        .cursor = 40,
        .epoch = QStringLiteral("ep-4"),
        .enabled = true,
        .serial = 1};
    // Records whether a bootstrap was requested. It must stay false, because the known position
    // for this account is enough to start from.
    bool bootstrapped = false;
    onBootstrap = [&bootstrapped](CancellationToken) -> QCoro::Task<std::optional<WorkspaceChangeFeed>> {
        bootstrapped = true;
        co_return std::nullopt;
    };
    changes().once(fake::Reply::json(pollEmptyPage(40)));

    runTask(client->poll());
    EXPECT_FALSE(bootstrapped);
    ASSERT_EQ(pageRequests().size(), 1);
    EXPECT_EQ(pageRequests().first().query(), "after=40&epoch=ep-4&limit=100");
    const ChangeFeedStoredCursor started{.cursor = 40, .epoch = QStringLiteral("ep-4")};
    // The page has no rows and nothing is pending, so the position is saved by the read itself,
    // with no drain needed.
    EXPECT_EQ(saves, (QList<std::pair<QString, ChangeFeedStoredCursor>>{{QStringLiteral("uid-1"), started}}));
    EXPECT_EQ(log.lines(), QStringList{u"info: poll empty"_qs});
}

TEST_F(ChangeFeedClientPoll, AStartBootstrapThatGivesNothingForTheAccountFails)
{
    savedCursors.clear();
    // This position belongs to uid-2 while uid-1 is signed in, so the client has to ask for a
    // bootstrap instead of starting at 40.
    latestFeed = WorkspaceChangeFeed{.firebaseUserID = QStringLiteral("uid-2"),
        .cursor = 40,
        .epoch = QStringLiteral("ep-4"),
        .enabled = true,
        .serial = 1};
    int bootstraps = 0;
    std::optional<QString> switchTo;
    std::optional<WorkspaceChangeFeed> brought;
    // Counts its calls and, when switchTo is set, changes the account during the bootstrap. The
    // read then resumes with an answer for an account it was not started for.
    onBootstrap = [&](CancellationToken) -> QCoro::Task<std::optional<WorkspaceChangeFeed>> {
        ++bootstraps;
        if (switchTo)
            signIn(switchTo);
        co_return std::optional<WorkspaceChangeFeed>(brought);
    };

    runTask(client->poll());
    EXPECT_EQ(bootstraps, 1) << "another account's position is not taken";
    EXPECT_EQ(client->state().consecutiveFailures, 1);
    EXPECT_EQ(log.lines(), QStringList{u"error: start failed failures=1"_qs});

    // The account switches while the bootstrap runs: no failure counted.
    switchTo = QStringLiteral("uid-2");
    // The bootstrap now brings a usable position, but for uid-2, while the read began for uid-1.
    // It ends without a cursor, a new log line or a second failure.
    brought = latestFeed;
    runTask(client->poll());
    EXPECT_EQ(bootstraps, 2);
    EXPECT_EQ(client->state().consecutiveFailures, 1);
    EXPECT_EQ(client->state().cursor, std::nullopt);
    EXPECT_EQ(log.lines().size(), 1);

    // A position that says the feed is off.
    signIn(QStringLiteral("uid-1"));
    // Without this reset the callback would sign uid-2 in again during the third read.
    switchTo.reset();
    brought = WorkspaceChangeFeed{.firebaseUserID = QStringLiteral("uid-1"),
        .cursor = 1,
        .epoch = QStringLiteral("ep-1"),
        .enabled = false,
        .serial = 3};
    runTask(client->poll());
    // A disabled position stops the client before its first page, so not one of the three reads in
    // this test reaches the changes route.
    EXPECT_TRUE(client->state().isDisabled);
    EXPECT_EQ(log.lines().last(), u"info: feed disabled by the server");
    EXPECT_TRUE(pageRequests().isEmpty());
}

TEST_F(ChangeFeedClientPoll, NothingIsReadWithoutAnAccountOrAReadyWorkspace)
{
    // The two conditions are tried separately: first an account without a ready workspace, then a
    // ready workspace without an account. Neither counts as an error worth a log line.
    workspaceReady = false;
    runTask(client->poll());
    workspaceReady = true;
    signIn(std::nullopt);
    runTask(client->poll());
    EXPECT_TRUE(pageRequests().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}
