/*
 * Drives the workspace store's bootstrap refresh against a fake HTTP backend and checks what is
 * applied, dropped, recorded as an error and saved to disk. The fixture builds a store whose
 * collaborators write a line into a shared list, so tests can compare the order of calls as well
 * as the result. Requests can be held at a gate and decodings kept open by hand, which lets a test
 * place a sign-out or a local change at an exact point of a refresh. A route has to be scripted
 * before the refresh that uses it.
 */
#include "services/workspace/WorkspaceStore.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/error/Error.h"
#include "base/json/Document.h"
#include "services/workspace/WorkspaceBootstrapStoreError.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPromise>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using test::u8;

namespace {

QByteArray bootWyrle(const char *id)
{
    // The model context is set so that tests can see it kept in memory and removed from the saved
    // snapshot.
    return QByteArray(R"({"id":")") + id
        + R"(","name":"Wyrle","owner_id":"p1","model_context":"plans","created_at":"2026-03-01T10:00:00Z",)"
          R"("updated_at":"2026-03-01T10:00:00Z"})";
}

// A thread whose last message came at that hour of 1 March.
QByteArray bootThread(const char *id, const char *wyrleId, int hour, bool archived = false)
{
    // The hour is inserted without padding, so it must have two digits: 9 would give "T9:00:00Z",
    // which is not a valid ISO time.
    return QByteArray(R"({"id":")") + id + R"(","user_id":"p1","wyrle_id":")" + wyrleId
        + R"(","created_at":"2026-03-01T08:00:00Z","last_message_at":"2026-03-01T)" + QByteArray::number(hour)
        + R"(:00:00Z","is_archived":)" + (archived ? "true" : "false") + "}";
}

QByteArray bootRole(const char *id, const char *wyrleId)
{
    return QByteArray(R"({"id":")") + id + R"(","wyrle_id":")" + wyrleId
        + R"(","name":"Scout","system_prompt":"be terse","created_by":"p1","created_at":"2026-03-01T10:00:00Z",)"
          R"("updated_at":"2026-03-01T10:00:00Z"})";
}

QByteArray bootMember(const char *userId)
{
    return QByteArray(R"({"user_id":")") + userId + R"(","role":"owner","joined_at":"2026-01-01T00:00:00Z"})";
}

QByteArray bootMessage(const char *id, const char *threadId)
{
    return QByteArray(R"({"id":")") + id + R"(","thread_id":")" + threadId
        + R"(","role":"user","content":"Hi","metadata":{"invoker_user_id":"p1"}})";
}

QByteArray bootTurn(const char *id, const char *threadId)
{
    return QByteArray(R"({"turn_id":")") + id + R"(","thread_id":")" + threadId
        + R"(","status":"running","state":{},"version":1,"has_pending_approval":false,)"
          R"("has_pending_clarification":false})";
}

QByteArray bootTask(const char *id, const char *threadId)
{
    QByteArray task = QByteArray(R"({"id":")") + id
        + R"(","title":"Digest","prompt":"Summarise","schedule_type":"daily","time_of_day":"09:00",)"
          R"("timezone":"UTC","next_fire_at":"2026-03-02T09:00:00Z","is_active":true,)"
          R"("created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T10:00:00Z")";
    // A null threadId leaves the key out altogether, which makes a task that hangs on no thread.
    if (threadId)
        task += QByteArray(R"(,"thread_id":")") + threadId + '"';
    return task + '}';
}

// Wyrles w1 and w2, and a wyrle "gone" that the reply's maps still name
// but its list does not: everything of it must be pruned.
QJsonObject sampleBootstrap()
{
    // w1's threads are listed oldest first, t2 at 11 and t1 at 12, so that sorting by the store
    // becomes visible. t9 of the unlisted wyrle is the newest of all at 13 and would head the
    // recent threads if pruning missed it. The personal hub has no wyrle in the list either, but
    // has to stay.
    return test::object(
        R"({"bootstrap_version":3,"user":{"id":"p1","email":"a@example.com","name":"Ada"},)"
        R"("provider_accounts":[{"id":"a1","provider":"openai","display_name":"Work","status":"healthy",)"
        R"("scopes":["chat"]}],"wyrles":[)"
        + bootWyrle("w1") + "," + bootWyrle("w2")
        + "],"
          R"("threads_by_wyrle_id":{"w1":[)"
        + bootThread("t2", "w1", 11) + "," + bootThread("t1", "w1", 12) + R"(],"w2":[)" + bootThread("t3", "w2", 10)
        + R"(],"gone":[)" + bootThread("t9", "gone", 13)
        + "]},"
          R"("roles_by_wyrle_id":{"w1":[)"
        + bootRole("r1", "w1") + R"(],"w2":[)" + bootRole("r2", "w2") + R"(],"gone":[)" + bootRole("r9", "gone")
        + "]},"
          R"("members_by_wyrle_id":{"w1":[)"
        + bootMember("p1") + R"(],"w2":[)" + bootMember("p2") + R"(],"gone":[)" + bootMember("p9")
        + "]},"
          R"("recent_threads":[)"
        + bootThread("t9", "gone", 13) + "," + bootThread("t1", "w1", 12) + "," + bootThread("t2", "w1", 11) + ","
        + bootThread("t3", "w2", 10)
        + "],"
          R"("messages_by_thread_id":{"t1":[)"
        + bootMessage("m1", "t1") + R"(],"t3":[)" + bootMessage("m3", "t3") + R"(],"t9":[)" + bootMessage("m9", "t9")
        + "]},"
          R"("active_turns":[)"
        + bootTurn("u1", "t1") + "," + bootTurn("u3", "t3") + "," + bootTurn("u9", "t9")
        + "],"
          R"("scheduled_tasks":[)"
        + bootTask("s1", "t1") + "," + bootTask("s3", "t3") + "," + bootTask("s9", "t9") + "," + bootTask("s0", nullptr)
        + "],"
          R"("hub_summary_by_wyrle_id":{"w1":{"memory_chunk_count":1,"pending_proposal_count":0},)"
          R"("w2":{"memory_chunk_count":2,"pending_proposal_count":0},)"
          R"("gone":{"memory_chunk_count":9,"pending_proposal_count":0},)"
          R"("personal":{"memory_chunk_count":5,"pending_proposal_count":1}},)"
          R"("minimum_build":120,"changes_cursor":42,"epoch":"e1","changes_enabled":true})");
}

// The ids keep the order of the records, so a comparison checks sorting as well as content.
template <typename T>
QStringList bootIds(const QList<T> &records)
{
    QStringList ids;
    for (const T &record : records)
        ids.append(record.id);
    return ids;
}

QStringList bootTurnThreads(const QList<TurnsAPI::ActiveTurnSummary> &turns)
{
    QStringList ids;
    for (const auto &turn : turns)
        ids.append(turn.threadId);
    return ids;
}

QString bootLastErrorMessage(const WorkspaceStore &store)
{
    // Without an error this gives a null string, so it can be used in failure messages whether or
    // not one is set.
    return store.lastError() ? errorMessage(store.lastError()) : QString();
}

// The store under test is created on first use and talks to a backend on a real socket. Tests
// steer it through signedIn, heldDecodes and wyrleFetchFails, which the callbacks read when they
// are called, so they can be changed between two refreshes of the same store.
class WorkspaceStoreBootstrap : public test::WorkspaceStoreTest
{
protected:
    void SetUp() override
    {
        WorkspaceStoreTest::SetUp();
        // Listening comes before the address is stored, so that the URL the store is given points
        // at a backend that can answer.
        ASSERT_TRUE(backend.listen());
        info.set(InfoKey::quorellApiUrl, backend.baseUrl().toString());
        signedIn = u8("fb1");
    }

    // The store, its collaborators writing one line each into told.
    WorkspaceStore &subject()
    {
        // Built once and then kept, so that successive calls in a test go on with the same state
        // until destroySubject.
        if (!m_subject)
            m_subject = std::make_unique<WorkspaceStore>(recordingDependencies());
        return *m_subject;
    }

    WorkspaceStore::Dependencies recordingDependencies()
    {
        // Starts from the base fixture's dependencies and replaces only those whose calls or
        // results these tests need to see.
        auto d = dependencies();
        d.providerAccountsFillTicket = [this](const QString &uid) {
            told.append(u8("ticket ") + uid);
            // A fixed, recognisable generation. When 7 turns up again in the fill line, the ticket
            // taken at the start of the refresh is the one handed on at its end.
            return FillTicket{.generation = 7, .issuedAt = {}, .issuedAtTick = {}};
        };
        d.storeProviderAccountsFill = [this](const QString &uid, const QList<ProviderAccount> &accounts,
                                          const FillTicket &ticket) {
            told.append(
                QStringLiteral("fill %1 %2 ticket %3").arg(uid, bootIds(accounts).join(u',')).arg(ticket.generation));
        };
        d.applyProviderAccountRead = [this](const WorkspaceStore::ProviderAccountRead &read) {
            told.append(QStringLiteral("read %1 %2 messages %3 of %4")
                            .arg(read.accountsAreComplete ? u8("complete") : u8("partial"),
                                bootIds(read.accounts).join(u','), bootIds(read.messages).join(u','), read.userId));
            // The start time is kept apart from the told line, so that tests can compare it as a
            // time.
            readStartedAt = read.startedAt;
        };
        d.adoptUser = [this](const User &user, const QString &uid) {
            told.append(u8("adopt ") + user.id + u' ' + uid);
        };
        d.resumeChangeFeedIfReenabled = [this](const std::optional<WorkspaceChangeFeed> &feed) {
            told.append(feed ? QStringLiteral("feed %1 %2 %3 %4 serial %5")
                                   .arg(feed->firebaseUserID)
                                   .arg(feed->cursor)
                                   .arg(feed->epoch, feed->enabled ? u8("on") : u8("off"))
                                   .arg(feed->serial)
                             : u8("no feed"));
        };
        d.refreshWaitingWork = [this](CancellationToken) -> QCoro::Task<void> {
            told.append(u8("waiting work"));
            co_return;
        };
        d.decodeBootstrap = [this](QByteArray body) {
            // The choice is made for each decoding, so a test can switch to held decodings on a
            // store that already exists.
            return heldDecodes ? holdDecode(std::move(body))
                               : WorkspaceStore::decodeBootstrapInBackground(std::move(body));
        };
        d.fetchWyrles = [this](bool force, CancellationToken) -> QCoro::Task<QList<Wyrle>> {
            told.append(force ? u8("fetch wyrles forced") : u8("fetch wyrles"));
            // Thrown inside a coroutine, the error reaches whoever awaits the task, not the code
            // that merely creates it.
            if (wyrleFetchFails)
                throw test::SampleError();
            co_return json::decode<QList<Wyrle>>("[" + bootWyrle("w7") + "]");
        };
        return d;
    }

    fake::Route &bootstrapRoute() { return backend.on("GET", "/api/v1/auth/workspace-bootstrap"); }

    // One refresh against a reply, to its end.
    bool refreshWith(const QJsonObject &reply, int status = 200)
    {
        // The reply serves a single request, so a refresh that sent a second one would not be
        // answered by it again.
        bootstrapRoute().once(fake::Reply::json(reply, status));
        const bool applied = test::runTask(subject().refreshBootstrap());
        test::pumpEvents(); // the tasks the refresh started
        return applied;
    }

    // A refresh whose request the backend holds until the test releases it.
    struct Held
    {
        // Released by finish with the reply that the waiting request is to get.
        std::shared_ptr<fake::Gate> gate;
        // Kept on the heap because collect holds on to a reference to it while Held itself is
        // moved about; the outcome must not change its address.
        std::unique_ptr<test::TaskOutcome<bool>> outcome = std::make_unique<test::TaskOutcome<bool>>();
    };
    Held startHeldRefresh()
    {
        Held held{.gate = bootstrapRoute().hold()};
        test::collect(subject().refreshBootstrap(), *held.outcome);
        // Waiting for the arrival guarantees that what the test does next happens while the
        // request is out, not before it was sent.
        EXPECT_TRUE(test::pumpUntil([&] { return held.gate->hasArrived(); }));
        return held;
    }
    static bool finish(Held &held, const QJsonObject &reply, int status = 200)
    {
        held.gate->release(fake::Reply::json(reply, status));
        EXPECT_TRUE(test::pumpUntil([&] { return held.outcome->done; }));
        // A refresh that ended with an error has no value and counts as not applied.
        return held.outcome->value.value_or(false);
    }

    // A decoding the test ends itself: it decodes the body it was given, or fails.
    struct HeldDecode
    {
        QByteArray body;
        QPromise<WorkspaceBootstrapAPI::Response> promise;

        void decode()
        {
            // The result is added before the promise is finished, since a finished promise takes
            // no more results.
            promise.addResult(json::decode<WorkspaceBootstrapAPI::Response>(body));
            promise.finish();
        }
    };
    FutureResult<WorkspaceBootstrapAPI::Response> holdDecode(QByteArray body)
    {
        // The new object replaces the last one, so only one decoding can be held at a time. A
        // non-null heldDecode is also the signal by which tests know that the store has started to
        // decode.
        heldDecode = std::make_unique<HeldDecode>();
        heldDecode->body = std::move(body);
        // The promise is started before its future is handed out, so the store sees a decoding
        // that is running and not yet done.
        heldDecode->promise.start();
        return FutureResult(heldDecode->promise.future());
    }
    // Lets a test end the store while the fixture, with its backend and held decoding, lives on.
    void destroySubject() { m_subject.reset(); }

    fake::FakeBackend backend;
    // While set, each decoding waits in heldDecode until the test ends it.
    bool heldDecodes = false;
    std::unique_ptr<HeldDecode> heldDecode;
    QStringList told;
    QDateTime readStartedAt;
    // The wyrle service's list is w7, unless this is set.
    bool wyrleFetchFails = false;

private:
    // Declared last so that it is destroyed first: the store's callbacks use told, the flags and
    // heldDecode, which therefore have to outlive it.
    std::unique_ptr<WorkspaceStore> m_subject;
};

} // namespace

TEST_F(WorkspaceStoreBootstrap, TwoCallersShareOneRequestAndTheNextCallSendsAgain)
{
    // The reply is held back so that the second call surely comes while the first one's request is
    // still out.
    auto gate = bootstrapRoute().hold();
    test::TaskOutcome<bool> first;
    test::TaskOutcome<bool> second;
    test::collect(subject().refreshBootstrap(), first);
    test::collect(subject().refreshBootstrap(), second);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    EXPECT_TRUE(subject().isRefreshing());

    gate->release(fake::Reply::json(sampleBootstrap()));
    ASSERT_TRUE(test::pumpUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(second.value, true);
    EXPECT_FALSE(subject().isRefreshing());
    // One request for two callers, though both were given the result.
    EXPECT_EQ(backend.requests("GET", "/api/v1/auth/workspace-bootstrap").size(), 1);

    // A caller whose own wait is cancelled leaves the shared request be.
    CancellationSource impatient;
    // A new gate for the second half; the first was used up by the request above.
    auto held = bootstrapRoute().hold();
    test::TaskOutcome<bool> left;
    test::TaskOutcome<bool> stayed;
    test::collect(subject().refreshBootstrap(impatient.token()), left);
    test::collect(subject().refreshBootstrap(), stayed);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    impatient.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return left.done; }));
    // The impatient caller ends at once with a cancellation, while the backend still holds the
    // reply.
    EXPECT_EQ(left.errorType, u8("CancellationError"));
    held->release(fake::Reply::json(sampleBootstrap()));
    ASSERT_TRUE(test::pumpUntil([&] { return stayed.done; }));
    EXPECT_EQ(stayed.value, true);
    // The total includes the request from the first half, so the two callers here shared one
    // again.
    EXPECT_EQ(backend.requests("GET", "/api/v1/auth/workspace-bootstrap").size(), 2);
}

TEST_F(WorkspaceStoreBootstrap, TheRequestCarriesTheTokenOfTheSignedInUser)
{
    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, "/api/v1/auth/workspace-bootstrap");
    // The token names fb1, the user signed in by the fixture, so the header was made for the
    // current user.
    EXPECT_EQ(sent.header("Authorization"), "Bearer id-token-fb1");
}

TEST_F(WorkspaceStoreBootstrap, AnAppliedReplyIsPrunedToTheKnownWyrlesAndHandedOnInOrder)
{
    // A fixed clock makes the fetch time and the start of the read exactly comparable further
    // down.
    clock.setNow(QDateTime::fromString(u8("2026-03-05T10:00:00Z"), Qt::ISODate));
    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    WorkspaceStore &store = subject();

    EXPECT_EQ(bootIds(store.wyrles()), (QStringList{u8("w1"), u8("w2")}));
    // The reply's maps also have a "gone" key. It is missing here and in each map below because
    // the wyrle list does not name it.
    EXPECT_EQ(store.contents().threadsByWyrleId().keys(), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(bootIds(store.contents().threadsByWyrleId().value(u8("w1"))), (QStringList{u8("t1"), u8("t2")}))
        << "newest first";
    // t9 was the newest of the reply's recent threads but belongs to the pruned wyrle, so t1
    // leads.
    EXPECT_EQ(bootIds(store.recentThreads()), (QStringList{u8("t1"), u8("t2"), u8("t3")}));
    EXPECT_EQ(store.contents().rolesByWyrleId().keys(), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(store.contents().membersByWyrleId().keys(), (QStringList{u8("w1"), u8("w2")}));
    // The personal hub is kept although no wyrle has that id.
    EXPECT_EQ(store.contents().hubSummaryByWyrleId().keys(), (QStringList{u8("personal"), u8("w1"), u8("w2")}));
    // Messages and turns name only a thread, so they are pruned by way of it: t9 belongs to "gone"
    // and takes m9 and u9 along.
    EXPECT_EQ(store.contents().messagesByThreadId().keys(), (QStringList{u8("t1"), u8("t3")}));
    EXPECT_EQ(bootTurnThreads(store.contents().activeTurns()), (QStringList{u8("t1"), u8("t3")}));
    // s9 falls with t9, while s0 has no thread and stays. Tasks keep the order of the reply.
    EXPECT_EQ(bootIds(store.scheduledTasks()), (QStringList{u8("s1"), u8("s3"), u8("s0")}));
    EXPECT_EQ(bootIds(store.providerAccounts()), QStringList{u8("a1")});

    EXPECT_TRUE(store.isWorkspaceReady());
    EXPECT_TRUE(store.hasCompletedBootstrapAttempt());
    EXPECT_FALSE(store.lastError());
    EXPECT_EQ(store.minimumBuild(), 120);
    EXPECT_EQ(store.lastFetchedAt(), clock.now());
    EXPECT_EQ(store.contents().cachedUserId(), u8("p1"));
    EXPECT_EQ(store.contents().cachedFirebaseUserId(), u8("fb1"));
    EXPECT_EQ(store.appliedBootstrapCount(), 1);
    // The feed position is tied to the user the refresh was made for, and the serial is 1 for this
    // first applied reply.
    EXPECT_EQ(store.latestChangeFeed(),
        (WorkspaceChangeFeed{.firebaseUserID = u8("fb1"),
            .cursor = 42,
            .epoch = u8("e1"),
            .enabled = true,
            .serial = 1}));
    EXPECT_EQ(appState.wyrles.size(), 2);

    // Told in order; the waiting work only once the apply has returned.
    EXPECT_EQ(told,
        (QStringList{u8("ticket fb1"), u8("read complete a1 messages m1,m3 of p1"), u8("adopt p1 fb1"),
            u8("feed fb1 42 e1 on serial 1"), u8("fill fb1 a1 ticket 7"), u8("waiting work")}));
    EXPECT_EQ(readStartedAt, QDateTime::fromString(u8("2026-03-05T10:00:00Z"), Qt::ISODate));

    // The snapshot on disk is the bootstrap's, redacted, without the pruned wyrle.
    const std::optional<WorkspaceDiskSnapshot> saved = store.loadDiskSnapshot(u8("fb1"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bootstrapVersion, 3);
    EXPECT_EQ(saved->userId, u8("p1"));
    EXPECT_EQ(bootIds(saved->wyrles), (QStringList{u8("w1"), u8("w2")}));
    // bootWyrle and bootRole both set these texts, so their absence comes from the redaction and
    // not from the sample.
    EXPECT_EQ(saved->wyrles[0].modelContext, std::nullopt);
    EXPECT_EQ(saved->rolesByWyrleId.value(u8("w1")).value(0).systemPrompt, std::nullopt);
    // Tasks carry prompts, and the saved copy leaves out the whole list rather than only that
    // text.
    EXPECT_TRUE(saved->scheduledTasks.isEmpty());
    EXPECT_EQ(saved->hubSummaryByWyrleId.keys(), (QStringList{u8("personal"), u8("w1"), u8("w2")}));
    EXPECT_EQ(bootIds(saved->recentThreads), (QStringList{u8("t1"), u8("t2"), u8("t3")}));
    // The store in memory keeps what the disk may not.
    EXPECT_EQ(store.wyrles()[0].modelContext, u8("plans"));
}

TEST_F(WorkspaceStoreBootstrap, APartialReplyWithoutAnEpochGivesNoFeedPositionAndNoCacheFill)
{
    // A complete reply is applied first, so that the missing feed position below shows an old one
    // being cleared, not one that was never set.
    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    QJsonObject reply = sampleBootstrap();
    reply.remove(u8("epoch"));
    // The first account has nothing but an id and cannot be decoded. It is skipped while a2 is
    // kept, and the list then counts as partial.
    reply.insert(u8("provider_accounts"),
        QJsonArray{test::object(R"({"id":"bad"})"),
            test::object(R"({"id":"a2","provider":"openai",)"
                         R"("display_name":"Home","status":"healthy","scopes":[]})")});
    told.clear();
    ASSERT_TRUE(refreshWith(reply));

    EXPECT_EQ(subject().latestChangeFeed(), std::nullopt);
    // A reply with a bad account is still applied and counted.
    EXPECT_EQ(subject().appliedBootstrapCount(), 2);
    EXPECT_EQ(bootIds(subject().providerAccounts()), QStringList{u8("a2")});
    // There is no fill line: the ticket was taken, but an incomplete account list must not replace
    // a cached one.
    EXPECT_EQ(told,
        (QStringList{u8("ticket fb1"), u8("read partial a2 messages m1,m3 of p1"), u8("adopt p1 fb1"), u8("no feed"),
            u8("waiting work")}));
}

TEST_F(WorkspaceStoreBootstrap, RepliesOvertakenByTheAccountOrALocalWyrleChangeAreDroppedSilently)
{
    // Each event happens between the request's arrival and its reply. The reply itself is the
    // valid sample, so only the event can be the reason for dropping it.
    const struct
    {
        const char *meanwhile;
        std::function<void(WorkspaceStore &)> happen;
    } cases[] = {
        {"another user signs in", [this](WorkspaceStore &) { signedIn = u8("fb2"); }},
        {"a wyrle is saved on another screen", [](WorkspaceStore &store) { store.noteWyrleSavedElsewhere(); }},
        {"the user signs out", [this](WorkspaceStore &) { signedIn.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // The cases share one store, and two of them change who is signed in, so the user is put
        // back before each refresh.
        signedIn = u8("fb1");
        told.clear();
        Held held = startHeldRefresh();
        c.happen(subject());
        EXPECT_FALSE(finish(held, sampleBootstrap()));

        EXPECT_FALSE(subject().isRefreshing());
        EXPECT_FALSE(subject().isWorkspaceReady());
        // A dropped reply is neither a success nor a failure: no attempt is recorded, no error is
        // set, and the store is as it was before.
        EXPECT_FALSE(subject().hasCompletedBootstrapAttempt());
        EXPECT_FALSE(subject().lastError()) << bootLastErrorMessage(subject()).toStdString();
        EXPECT_TRUE(subject().wyrles().isEmpty());
        EXPECT_EQ(subject().appliedBootstrapCount(), 0);
        // The ticket is taken before the request goes out. None of the steps that follow an
        // applied reply may be told.
        EXPECT_EQ(told, QStringList{u8("ticket fb1")});
        EXPECT_FALSE(subject().loadDiskSnapshot(u8("fb1")));
    }
    // The next refresh is a new request.
    signedIn = u8("fb1");
    // The same store applies this reply, so the drops above left nothing behind that blocks a
    // later refresh.
    EXPECT_TRUE(refreshWith(sampleBootstrap()));
}

TEST_F(WorkspaceStoreBootstrap, AReplyStillDecodingWhenTheSessionEndsIsNotApplied)
{
    // These are the interruptions of the test above, placed one step later: the reply has arrived
    // and its body is being decoded. The session has to be checked again after the decoding,
    // because a check made on arrival would still have passed.
    const struct
    {
        const char *meanwhile;
        std::function<void(WorkspaceStore &)> happen;
    } cases[] = {
        {"another user signs in", [this](WorkspaceStore &) { signedIn = u8("fb2"); }},
        {"the user signs out", [this](WorkspaceStore &) { signedIn.reset(); }},
        {"a wyrle is saved on another screen", [](WorkspaceStore &store) { store.noteWyrleSavedElsewhere(); }},
    };
    // Set before the first refresh, so that each decoding in this test waits for an explicit
    // decode call.
    heldDecodes = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        signedIn = u8("fb1");
        // The previous round's decoding has to be cleared, or the wait below would see it and go
        // on before this round's reply arrives.
        heldDecode.reset();
        bootstrapRoute().once(fake::Reply::json(sampleBootstrap()));
        test::TaskOutcome<bool> refresh;
        test::collect(subject().refreshBootstrap(), refresh);
        ASSERT_TRUE(test::pumpUntil([&] { return heldDecode != nullptr; }));
        EXPECT_TRUE(subject().isRefreshing()) << "the refresh waits for its decoding";

        // The order matters: the event comes first and the decoding then succeeds, so a complete
        // and valid result is what the store has to refuse.
        c.happen(subject());
        heldDecode->decode();
        ASSERT_TRUE(test::pumpUntil([&] { return refresh.done; }));
        // The caller gets false and not an exception, as for a reply that was overtaken on the
        // way.
        EXPECT_EQ(refresh.value, false);
        EXPECT_FALSE(subject().isRefreshing());
        EXPECT_FALSE(subject().isWorkspaceReady());
        EXPECT_TRUE(subject().wyrles().isEmpty());
        EXPECT_EQ(subject().appliedBootstrapCount(), 0);
        EXPECT_FALSE(subject().lastError()) << bootLastErrorMessage(subject()).toStdString();
        EXPECT_FALSE(subject().loadDiskSnapshot(u8("fb1")));
    }

    // The next refresh decodes and applies.
    signedIn = u8("fb1");
    // Decodings are still held, so this last refresh too needs its own decoding, ended by hand.
    heldDecode.reset();
    bootstrapRoute().once(fake::Reply::json(sampleBootstrap()));
    test::TaskOutcome<bool> next;
    test::collect(subject().refreshBootstrap(), next);
    ASSERT_TRUE(test::pumpUntil([&] { return heldDecode != nullptr; }));
    heldDecode->decode();
    ASSERT_TRUE(test::pumpUntil([&] { return next.done; }));
    EXPECT_EQ(next.value, true);
    EXPECT_EQ(bootIds(subject().wyrles()), (QStringList{u8("w1"), u8("w2")}));
}

TEST_F(WorkspaceStoreBootstrap, AStoreGoneWhileItsReplyDecodesIsLeftAlone)
{
    heldDecodes = true;
    bootstrapRoute().once(fake::Reply::json(sampleBootstrap()));
    test::TaskOutcome<bool> refresh;
    test::collect(subject().refreshBootstrap(), refresh);
    ASSERT_TRUE(test::pumpUntil([&] { return heldDecode != nullptr; }));
    // Disk work is settled first, so that the decoding is what remains open when the store goes.
    subject().waitForPendingWrites();
    // The store is destroyed while its refresh is suspended. The promise belongs to the fixture,
    // so it can still deliver its result afterwards.
    destroySubject();
    heldDecode->decode();
    test::pumpEvents();
    // adopt is told when a reply is applied, so its absence shows that the late result was not
    // applied. The refresh's own outcome is left unchecked.
    EXPECT_TRUE(told.filter(u8("adopt")).isEmpty());
}

TEST_F(WorkspaceStoreBootstrap, TheDecodingGivesTheReplyOrItsDecodingError)
{
    // Wraps the awaitable in a task that runTask can drive. The lambda captures nothing and takes
    // the body by value, so the coroutine holds all it needs.
    const auto decoded = [](QByteArray body) -> QCoro::Task<WorkspaceBootstrapAPI::Response> {
        co_return co_await WorkspaceStore::decodeBootstrapInBackground(std::move(body));
    };
    EXPECT_EQ(bootIds(test::runTask(decoded(QJsonDocument(sampleBootstrap()).toJson())).wyrles),
        (QStringList{u8("w1"), u8("w2")}));
    // The body is valid JSON but an array, so the error comes from the expected shape and not from
    // parsing. The failure line is reached only if nothing was thrown.
    try {
        test::runTask(decoded("[1]"));
        ADD_FAILURE() << "decoded a reply that is no object";
    } catch (const APIError &error) {
        EXPECT_TRUE(error.caseAs<apierror::DecodingError>()) << error.message().toStdString();
    }
}

TEST_F(WorkspaceStoreBootstrap, AnUnsupportedVersionIsRecordedAndChangesNoContent)
{
    // The earlier good reply supplies content, a fetch time and a minimum build, against which the
    // refused reply can be judged.
    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    const QDateTime fetchedAt = *subject().lastFetchedAt();
    QJsonObject old = sampleBootstrap();
    old.insert(u8("bootstrap_version"), 1);
    // With an emptied wyrle list, any part of this reply that was applied would show as lost
    // wyrles.
    old.insert(u8("wyrles"), QJsonArray());

    EXPECT_FALSE(refreshWith(old));
    EXPECT_TRUE(subject().lastError());
    EXPECT_TRUE(bootLastErrorMessage(subject()).contains(u8("Workspace bootstrap v1 is no longer supported")))
        << bootLastErrorMessage(subject()).toStdString();
    EXPECT_TRUE(subject().hasCompletedBootstrapAttempt());
    // The first reply had set 120. The failed attempt clears it, although the workspace content
    // stays.
    EXPECT_EQ(subject().minimumBuild(), std::nullopt);
    EXPECT_EQ(bootIds(subject().wyrles()), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(subject().lastFetchedAt(), fetchedAt);
    EXPECT_FALSE(subject().bootstrapFailed()) << "the workspace is still ready";

    // The store refuses such a reply by itself too, before touching anything.
    WorkspaceBootstrapAPI::Response reply;
    reply.bootstrapVersion = 1;
    // A value that would be noticed: had the store taken the minimum build before checking the
    // version, the check after the catch would find 999.
    reply.minimumBuild = 999;
    try {
        // The store's current mutation generation is passed, so the version is what the call fails
        // on and not a stale fence.
        subject().applyBootstrap(reply, u8("fb1"), subject().wyrleReconciliationFence().mutationGeneration, 0,
            fetchedAt);
        ADD_FAILURE() << "applied a version 1 reply";
    } catch (const WorkspaceBootstrapStoreError &error) {
        EXPECT_EQ(error.message(), u8("Workspace bootstrap v1 is no longer supported"));
    }
    EXPECT_EQ(subject().minimumBuild(), std::nullopt);
    // Still the one good reply from the start; neither refusal was counted.
    EXPECT_EQ(subject().appliedBootstrapCount(), 1);
}

TEST_F(WorkspaceStoreBootstrap, AFailureIsRecordedOnlyWhenNoLocalWyrleChangeCrossedIt)
{
    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    Held held = startHeldRefresh();
    // The local change moves the reconciliation fence after the request has captured it, so the
    // failure that follows belongs to an outdated state and sets no error.
    subject().noteWyrleSavedElsewhere();
    EXPECT_FALSE(finish(held, test::object(R"({"detail":"busy"})"), 503));
    EXPECT_FALSE(subject().lastError());
    EXPECT_EQ(subject().minimumBuild(), std::nullopt) << "the same account's failure clears it all the same";

    // The same failure without a change in between is recorded.
    EXPECT_FALSE(refreshWith(test::object(R"({"detail":"busy"})"), 503));
    ASSERT_TRUE(subject().lastError());
    // The error is kept as an exception pointer, so it has to be thrown again before its type and
    // status can be read.
    try {
        std::rethrow_exception(subject().lastError());
    } catch (const APIError &error) {
        EXPECT_EQ(error.httpStatus(), 503);
    }
    EXPECT_FALSE(subject().bootstrapFailed()) << "ready from the earlier bootstrap";
}

TEST_F(WorkspaceStoreBootstrap, AFailedFirstAttemptMakesTheBootstrapFail)
{
    // Nothing was restored or applied before, so no content is there to make the workspace ready,
    // and the failure counts for the bootstrap as a whole.
    EXPECT_FALSE(refreshWith(test::object(R"({"detail":"down"})"), 500));
    EXPECT_TRUE(subject().hasCompletedBootstrapAttempt());
    EXPECT_TRUE(subject().bootstrapFailed());
    EXPECT_FALSE(subject().isRefreshing());

    // Nobody signed in: nothing is sent, nothing changes.
    signedIn.reset();
    // The count is taken first, since the failed request above is already among those the backend
    // recorded.
    const qsizetype sent = backend.requests().size();
    EXPECT_FALSE(test::runTask(subject().refreshBootstrap()));
    EXPECT_EQ(backend.requests().size(), sent);
    // A call without a user leaves the earlier failure standing; it does not reset it.
    EXPECT_TRUE(subject().bootstrapFailed());
}

TEST_F(WorkspaceStoreBootstrap, AWyrleDeletedHereStaysOutWithEverythingThatHangsOnIt)
{
    // The snapshot serves to put w2 among the locally deleted wyrles. Its own wyrle list is empty,
    // so w1 below can only come from the reply.
    WorkspaceDiskSnapshot snapshot = json::decode<WorkspaceDiskSnapshot>(
        R"({"bootstrap_version":2,"user_id":"p1","firebase_user_id":"fb1","fetched_at":"2026-03-01T09:30:00Z",)"
        R"("user":{"id":"p1","email":"a@example.com"},"wyrles":[],"roles_by_wyrle_id":{},)"
        R"("deleted_wyrle_ids":["w2"]})");
    subject().applySnapshot(snapshot, false, false);

    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    const WorkspaceStore &store = subject();
    // The reply lists w2 as a normal wyrle. The local deletion is taken off the known wyrles
    // before pruning, so t3 and its messages, turn and task go the same way as those of "gone".
    EXPECT_EQ(bootIds(store.wyrles()), QStringList{u8("w1")});
    EXPECT_EQ(store.contents().threadsByWyrleId().keys(), QStringList{u8("w1")});
    EXPECT_EQ(bootIds(store.recentThreads()), (QStringList{u8("t1"), u8("t2")}));
    EXPECT_EQ(store.contents().rolesByWyrleId().keys(), QStringList{u8("w1")});
    EXPECT_EQ(store.contents().membersByWyrleId().keys(), QStringList{u8("w1")});
    EXPECT_EQ(store.contents().hubSummaryByWyrleId().keys(), (QStringList{u8("personal"), u8("w1")}));
    EXPECT_EQ(store.contents().messagesByThreadId().keys(), QStringList{u8("t1")});
    EXPECT_EQ(bootTurnThreads(store.contents().activeTurns()), QStringList{u8("t1")});
    // s3 hangs on t3 of w2 and goes; s0 has no thread and stays.
    EXPECT_EQ(bootIds(store.scheduledTasks()), (QStringList{u8("s1"), u8("s0")}));
    // The deletion has to be remembered for as long as replies still name the wyrle, or the next
    // refresh would bring it back.
    EXPECT_EQ(store.wyrleCreationOverlay().deletedWyrleIds, QSet<QString>{u8("w2")}) << "the server still lists it";
}

TEST_F(WorkspaceStoreBootstrap, ThreadListsLoadedOrChangedDuringTheRefreshWinOverTheReply)
{
    ASSERT_TRUE(refreshWith(sampleBootstrap()));
    // This load gets its generation before the refresh begins and is only delivered at the very
    // end of the test.
    const qint64 loadedBefore = subject().beginThreadLoad(u8("w1"));
    Held held = startHeldRefresh();
    // w2's list is loaded again while the bootstrap is out, and t1 is archived here.
    const qint64 loadedDuring = subject().beginThreadLoad(u8("w2"));
    // The load began after the refresh, so its generation is the higher one and its list stands
    // against the reply's older t3.
    ASSERT_TRUE(subject().applyLoadedThreads({json::decode<Thread>(bootThread("t4", "w2", 14))}, u8("w2"), u8("fb1"),
        subject().bootstrapGeneration(), loadedDuring));
    // The reply still has t1 unarchived, so taking over its list for w1 would undo the change made
    // here.
    ASSERT_TRUE(subject().applyThreadUpdate(json::decode<Thread>(bootThread("t1", "w1", 12, true)), u8("fb1"),
        subject().bootstrapGeneration()));
    EXPECT_TRUE(finish(held, sampleBootstrap()));

    EXPECT_EQ(bootIds(subject().contents().threadsByWyrleId().value(u8("w2"))), QStringList{u8("t4")})
        << "the later load wins";
    EXPECT_EQ(bootIds(subject().contents().threadsByWyrleId().value(u8("w1"))), QStringList{u8("t2")})
        << "t1 stays archived";
    // The recent threads follow the lists that won: t4 at 14, then t2 at 11. The reply's own list
    // would have brought t1 and t3 back.
    EXPECT_EQ(bootIds(subject().recentThreads()), (QStringList{u8("t4"), u8("t2")})) << "rebuilt from the lists";
    // The saved snapshot is made from the merged state, not from the reply as received.
    EXPECT_EQ(bootIds(subject().loadDiskSnapshot(u8("fb1"))->recentThreads), (QStringList{u8("t4"), u8("t2")}));

    // A load begun before the refresh is stale once the refresh has begun.
    EXPECT_EQ(subject().applyLoadedThreads({}, u8("w1"), u8("fb1"), subject().bootstrapGeneration(), loadedBefore),
        std::nullopt);
}

TEST_F(WorkspaceStoreBootstrap, RestoreAndRefreshShowsTheSnapshotThenTheBootstrapElseTheWyrleList)
{
    // Each source has its own wyrles, so the ids tell where a list came from: w5 is the snapshot,
    // w7 the wyrle service, w1 and w2 the bootstrap.
    subject().writeSnapshot(json::decode<WorkspaceDiskSnapshot>(
        R"({"bootstrap_version":2,"user_id":"p1","firebase_user_id":"fb1","fetched_at":"2026-03-01T09:30:00Z",)"
        R"("user":{"id":"p1","email":"a@example.com"},"wyrles":[)"
        + bootWyrle("w5") + R"(],"roles_by_wyrle_id":{}})"));

    // The bootstrap fails: the wyrle list answers, over the snapshot.
    bootstrapRoute().once(fake::Reply::json(test::object(R"({"detail":"down"})"), 500));
    test::TaskOutcome<QList<Wyrle>> restored;
    test::collect(subject().restoreAndRefresh(), restored);
    // No events have been pumped since the call, so the snapshot is shown before the task first
    // waits.
    EXPECT_TRUE(subject().isWorkspaceReady()) << "the snapshot shows before the bootstrap answers";
    EXPECT_EQ(bootIds(subject().wyrles()), QStringList{u8("w5")});
    ASSERT_TRUE(test::pumpUntil([&] { return restored.done; }));
    ASSERT_TRUE(restored.value);
    EXPECT_EQ(bootIds(*restored.value), QStringList{u8("w7")});
    EXPECT_EQ(bootIds(subject().wyrles()), QStringList{u8("w7")});
    // The fallback is an ordinary fetch and not a forced one.
    EXPECT_EQ(told.last(), u8("fetch wyrles"));

    // The wyrle list fails too: so does the restore, and the store keeps what it had.
    bootstrapRoute().once(fake::Reply::json(test::object(R"({"detail":"down"})"), 500));
    wyrleFetchFails = true;
    test::TaskOutcome<QList<Wyrle>> failed;
    test::collect(subject().restoreAndRefresh(), failed);
    ASSERT_TRUE(test::pumpUntil([&] { return failed.done; }));
    // The caller gets the error of the wyrle list, the last source tried, and not the bootstrap's
    // HTTP 500.
    EXPECT_EQ(failed.errorType, u8("SampleError"));
    EXPECT_EQ(bootIds(subject().wyrles()), QStringList{u8("w7")});

    // The bootstrap answers: its wyrles.
    bootstrapRoute().once(fake::Reply::json(sampleBootstrap()));
    // wyrleFetchFails is still set, so this succeeds only because a bootstrap that answers makes
    // the fallback unnecessary.
    EXPECT_EQ(bootIds(test::runTask(subject().restoreAndRefresh())), (QStringList{u8("w1"), u8("w2")}));
}
