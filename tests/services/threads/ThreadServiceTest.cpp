/*
 * Drives ThreadService against a scripted backend, a hand-moved clock and a signed-in store, and
 * checks what it sends, caches, posts and refuses. A test scripts its routes first, then starts
 * service tasks and runs them on the event loop. Where two calls must overlap, a gate keeps the
 * first request unanswered until the test releases it. The fixture gathers what the service
 * reports through its callbacks and the notification bus, so a test can also show that nothing was
 * reported. Cache checks compare a route's call count before and after a repeated listing.
 */
#include "services/threads/ThreadService.h"

#include "api/client/APIError.h"
#include "base/json/Reader.h"
#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadNotifications.h"
#include "services/threads/ThreadUpdateError.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/workspace/SignedInStoreFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// Text that does not parse yields a null document and so an empty object, with no error raised; a
// typing slip in a literal shows up only as missing fields.
QJsonObject jsonText(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The ids used with this often hold a slash, as "w/1" does, so that the request targets show the
// escaping: "w/1" must appear as "w%2F1". Passing nullopt for wyrleId leaves the key out
// altogether, which makes a thread that belongs to no wyrle.
QJsonObject threadJson(const QString &id, const std::optional<QString> &wyrleId = QStringLiteral("w/1"),
    const std::optional<QString> &permissions = std::nullopt)
{
    QJsonObject thread = jsonText(R"({"user_id": "uid-1", "created_at": "2026-01-01T00:00:00Z",
        "task_open_count": 0, "task_in_progress_count": 0, "task_done_count": 0, "decision_open_count": 0,
        "decision_revisiting_count": 0, "decision_decided_count": 0})");
    thread.insert(QStringLiteral("id"), id);
    if (wyrleId)
        thread.insert(QStringLiteral("wyrle_id"), *wyrleId);
    // Without permissions the thread has no "claude" object at all, which is the "no settings"
    // case of the revoke tests. With them, the object still carries no "model".
    if (permissions) {
        QJsonObject claude = jsonText(R"({"provider_account_id": "pa1"})");
        claude.insert(QStringLiteral("permissions"), *permissions);
        thread.insert(QStringLiteral("claude"), claude);
    }
    return thread;
}

// Goes through the same JSON as the backend replies, so a thread built here has the fields a
// loaded one would have.
Thread threadNamed(const QString &id, const std::optional<QString> &wyrleId = QStringLiteral("w/1"))
{
    return Thread::fromJson(json::Reader(threadJson(id, wyrleId)));
}

QJsonObject participantJson(const QString &userId)
{
    QJsonObject participant = jsonText(R"({"added_by": "uid-1", "added_at": "2026-01-01T00:00:00Z"})");
    participant.insert(QStringLiteral("user_id"), userId);
    return participant;
}

// The settings match claudeWith(model) field by field. A save answered with this JSON can
// therefore be compared with ClaudeSaveResult::saved(claudeWith(model)); change one helper and the
// other must follow.
QJsonObject savedThreadJson(const QString &id, const QString &model)
{
    QJsonObject thread = threadJson(id);
    QJsonObject claude = jsonText(R"({"provider_account_id": "pa1", "permissions": "ask_first"})");
    claude.insert(QStringLiteral("model"), model);
    thread.insert(QStringLiteral("claude"), claude);
    return thread;
}

ThreadClaude claudeWith(const QString &model)
{
    return ThreadClaude{.providerAccountId = QStringLiteral("pa1"),
        .model = model,
        .permissions = QStringLiteral("ask_first")};
}

// Keeps one service per test, bound to the session that was signed in during SetUp. Changing
// signedIn later does not rebind it, and the tests about a second user rest on that.
class ThreadServiceTest : public test::SignedInStoreFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the client, store and account used just below
        // come from it.
        SignedInStoreFixture::SetUp();
        service = std::make_unique<ThreadService>(ThreadService::Dependencies{
            .api = *client,
            .store = *store,
            .notifications = bus,
            .clock = clock,
            .session = *account.session(),
            .applyServerDraftFlags =
                [this](const QList<Thread> &threads, const QDateTime &startedAt) {
                    // Only the number of threads and the start time are kept, which is enough to
                    // tell how many loads reported and when they began.
                    draftFlags.append({threads.size(), startedAt});
                },
            .logEvent =
                [this](const QString &name, const AnalyticsParameters &parameters, bool includeSessionId) {
                    // Checked inside the callback, so it covers the events logged in whichever
                    // test is running.
                    EXPECT_TRUE(includeSessionId);
                    events.append({name, parameters});
                },
        });
        // The handlers append to members of this fixture, so the order of posts is kept and a
        // missing or doubled post changes the list's size.
        bus.observe<DidCreateThread>(&observer, [this](const DidCreateThread &n) { created.append(n.thread); });
        bus.observe<DidUpdateThread>(&observer, [this](const DidUpdateThread &n) { updated.append(n.thread); });
    }

    void TearDown() override
    {
        // The service was built from the base fixture's client and store, so it must go before the
        // base tears down. A test may already have reset it; resetting an empty pointer does
        // nothing.
        service.reset();
        SignedInStoreFixture::TearDown();
    }

    fake::Route &lists() { return backend.on("GET", "/api/v1/wyrles/{id}/threads"); }
    fake::Route &claudeSaves() { return backend.on("PUT", "/api/v1/threads/{id}/claude"); }
    fake::Route &participants() { return backend.on("GET", "/api/v1/threads/{id}/participants"); }

    // Answers every Claude save with the thread carrying the settings sent.
    void echoClaudeSaves()
    {
        // Building the reply from the request lets a test see the sent settings come back through
        // the returned thread. A hold() set on the same route takes the next request ahead of this
        // reply.
        claudeSaves().always([](const fake::Request &request) {
            QJsonObject thread = threadJson(request.pathParams.value(QStringLiteral("id")));
            thread.insert(QStringLiteral("claude"), request.json().object());
            return fake::Reply::json(thread);
        });
    }
    // Picks out the PUT requests in the order the backend recorded them, whichever thread they
    // were for, so the fetches of a revoke do not disturb the list.
    QStringList sentModels() const
    {
        QStringList models;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == "PUT")
                models.append(request.json().object().value(QStringLiteral("model")).toString());
        }
        return models;
    }

    // Runs the event loop until the request reaches the gate. Tests assert this before they go on,
    // because a save or list that has not been sent yet would not show the overlap they are about.
    static bool arrived(const std::shared_ptr<fake::Gate> &gate)
    {
        return test::pumpUntil([&] { return gate->hasArrived(); });
    }

    struct DraftFlagsCall
    {
        qsizetype count;
        QDateTime startedAt;
    };
    struct Event
    {
        QString name;
        AnalyticsParameters parameters;
    };

    NotificationBus bus;
    QObject observer;
    std::unique_ptr<ThreadService> service;
    QList<DraftFlagsCall> draftFlags;
    QList<Event> events;
    QList<Thread> created;
    QList<Thread> updated;
};

TEST_F(ThreadServiceTest, ListsAreSharedWhileRunningServedForASecondAndKeyedByTheArchivedFlag)
{
    // The held request is answered with two threads and later ones with one, so the size of a
    // result tells whether it came from the first load or from a new one.
    const auto held = lists().hold();
    lists().always(fake::Reply::json(QJsonArray{threadJson(QStringLiteral("t1"))}));
    auto first = service->listWyrleThreads(QStringLiteral("w/1"), false, false);
    // Started before the first call has an answer, so there is no cached list to serve yet; it has
    // to join the running request. One backend call with two results of size 2 proves it.
    auto joined = service->listWyrleThreads(QStringLiteral("w/1"), false, false);
    ASSERT_TRUE(arrived(held));
    EXPECT_EQ(held->request().target, "/api/v1/wyrles/w%2F1/threads?include_archived=false");
    held->release(fake::Reply::json(QJsonArray{threadJson(QStringLiteral("t1")), threadJson(QStringLiteral("t2"))}));
    EXPECT_EQ(test::runTask(std::move(first)).size(), 2);
    EXPECT_EQ(test::runTask(std::move(joined)).size(), 2);
    EXPECT_EQ(lists().calls(), 1);
    // Two callers shared the load, yet the flags are applied once. The clock has not moved, so the
    // start time must equal the present time.
    ASSERT_EQ(draftFlags.size(), 1);
    EXPECT_EQ(draftFlags.first().count, 2);
    EXPECT_EQ(draftFlags.first().startedAt, clock.now());

    // The list stays usable while its age is below 1000 ms: at 999 ms the two threads are served
    // again, and the 1 ms added further down makes it 1000 ms and forces a load.
    clock.advance(999ms);
    EXPECT_EQ(test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false)).size(), 2);
    EXPECT_EQ(lists().calls(), 1) << "younger than a second: served again";

    // The list without archived threads is still fresh at this moment, so a second request can
    // only mean that the flag is part of the cache key.
    test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), true, false));
    EXPECT_EQ(lists().calls(), 2);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/threads?include_archived=true");

    clock.advance(1ms);
    EXPECT_EQ(test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false)).size(), 1);
    EXPECT_EQ(lists().calls(), 3) << "a second old: loaded anew";

    // The clock has stood still since the last load, so the cached list is brand new and only the
    // force flag can explain the fourth request.
    test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, true));
    EXPECT_EQ(lists().calls(), 4) << "forced";
}

TEST_F(ThreadServiceTest, AForcedListCancelsTheRunningUnforcedOneAndLoadsAnew)
{
    // Takes the unforced request and leaves it unanswered; the forced one falls through to the
    // standing reply with t2.
    const auto held = lists().hold();
    lists().always(fake::Reply::json(QJsonArray{threadJson(QStringLiteral("t2"))}));
    auto unforced = service->listWyrleThreads(QStringLiteral("w/1"), false, false);
    ASSERT_TRUE(arrived(held));
    auto forced = service->listWyrleThreads(QStringLiteral("w/1"), false, true);
    // The gate is still closed here, so the unforced task ends through the cancellation and not
    // through an answer.
    EXPECT_TRUE(test::endsCancelled(std::move(unforced)));
    const QList<Thread> threads = test::runTask(std::move(forced));
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads.first().id, QStringLiteral("t2"));
    EXPECT_EQ(lists().calls(), 2);
    // Released only after the checks, so the t1 reply had no chance to supply the result seen
    // above.
    held->release(fake::Reply::json(QJsonArray{threadJson(QStringLiteral("t1"))}));
}

TEST_F(ThreadServiceTest, AfterAnotherUserSignedInEveryRequestIsRefusedBeforeSendingAndRecordsNothing)
{
    lists().always(fake::Reply::json(QJsonArray{}));
    participants().always(fake::Reply::json(QJsonArray{}));
    // Fills both caches while uid-1 is signed in. These are the only two requests sent, and the
    // count must still be the same at the end.
    test::runTask(service->listWyrleThreads(QStringLiteral("w1"), false, false));
    test::runTask(service->listParticipants(QStringLiteral("t1"), false));
    const int sentBefore = backend.requests().size();

    // The service keeps the session of uid-1 while uid-2 is now signed in, and the calls below
    // name no user of their own.
    signedIn = QStringLiteral("uid-2");
    const auto isNoAuth = [](const std::optional<APIError> &error) {
        return error && std::holds_alternative<apierror::NoAuthToken>(error->errorCase());
    };
    // Asks for w2, not w1, because w1 is cached and would be answered without reaching the account
    // check.
    EXPECT_TRUE(isNoAuth(test::apiErrorOf(service->listWyrleThreads(QStringLiteral("w2"), false, false))));
    EXPECT_TRUE(
        isNoAuth(test::apiErrorOf(service->createThread(std::nullopt, QStringLiteral("w1"), std::nullopt, {}))));
    EXPECT_TRUE(isNoAuth(test::apiErrorOf(service->fetchThread(QStringLiteral("t1")))));
    EXPECT_TRUE(
        isNoAuth(test::apiErrorOf(service->updateThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("m"))))));
    EXPECT_TRUE(isNoAuth(test::apiErrorOf(service->deleteThread(QStringLiteral("t1"), std::nullopt))));
    // Forced for the same reason: the participants of t1 are cached, and an unforced call could be
    // served from there.
    EXPECT_TRUE(isNoAuth(test::apiErrorOf(service->listParticipants(QStringLiteral("t1"), true))));
    EXPECT_TRUE(isNoAuth(test::apiErrorOf(service->addParticipant(QStringLiteral("t1"), QStringLiteral("u2")))));
    // The batch add ends without an error even though its request is refused, since runTask would
    // rethrow one. The unchanged request count is what shows that nothing was sent.
    test::runTask(service->addParticipants(QStringLiteral("t1"), {QStringLiteral("u2")}));
    EXPECT_EQ(backend.requests().size(), sentBefore);
    EXPECT_TRUE(created.isEmpty() && updated.isEmpty() && events.isEmpty());
    EXPECT_FALSE(store->contents().deletedMessageThreadIds().contains(QStringLiteral("t1")));
    EXPECT_EQ(draftFlags.size(), 1) << "only the list loaded before";
    // The clock has not moved since w1 was loaded, so the list is still within its second and
    // needs no request.
    EXPECT_EQ(test::runTask(service->listWyrleThreads(QStringLiteral("w1"), false, false)).size(), 0)
        << "the session's cached list is still served";
    EXPECT_EQ(backend.requests().size(), sentBefore);
}

TEST_F(ThreadServiceTest, CreateSendsTheRequestDropsTheWyrlesListsAndAnnouncesTheThread)
{
    struct Case
    {
        const char *name;
        std::optional<QString> title;
        QStringList participants;
        bool hasTitle;
        // Undefined is what QJsonObject::value returns for an absent key, so this value demands
        // that the key is left out; an empty array would not match.
        QJsonValue sentParticipants;
    };
    // An empty title counts as a title and only nullopt counts as none: the first case must log
    // has_title as true, the second as false.
    const QList<Case> cases{
        {"empty title, no participants", QString(), {}, true, QJsonValue(QJsonValue::Undefined)},
        {"no title, participants", std::nullopt, {QStringLiteral("u2")}, false, QJsonArray{QStringLiteral("u2")}},
    };
    backend.on("POST", "/api/v1/wyrles/{id}/threads").always(fake::Reply::json(threadJson(QStringLiteral("t/new"))));
    lists().always(fake::Reply::json(QJsonArray{}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        created.clear();
        // Makes sure a cached list exists before the create, and the count is read after it. In
        // the first case the calls go from 1 to 2. The second case starts from the list loaded at
        // the end of the first, so they go from 2 to 3.
        test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false));
        const int listCalls = lists().calls();

        const Thread thread =
            test::runTask(service->createThread(c.title, QStringLiteral("w/1"), QStringLiteral("a1"), c.participants));
        EXPECT_EQ(thread.id, QStringLiteral("t/new"));
        const fake::Request &sent = backend.requests().last();
        EXPECT_EQ(sent.target, "/api/v1/wyrles/w%2F1/threads");
        EXPECT_EQ(sent.json().object().value(QStringLiteral("participant_user_ids")), c.sentParticipants);
        EXPECT_EQ(sent.json().object().value(QStringLiteral("agent_id")), QJsonValue(QStringLiteral("a1")));
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first().name, QStringLiteral("thread_create"));
        EXPECT_EQ(events.first().parameters,
            (AnalyticsParameters{{QStringLiteral("has_title"), AnalyticsValue(c.hasTitle)}}));
        EXPECT_EQ(created, QList<Thread>{thread});

        test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false));
        EXPECT_EQ(lists().calls(), listCalls + 1) << "the cached list went";
    }
}

TEST_F(ThreadServiceTest, CreateAndFetchGoOutAsTheUserTheyAreGiven)
{
    backend.on("POST", "/api/v1/wyrles/{id}/threads").always(fake::Reply::json(threadJson(QStringLiteral("t1"))));
    backend.on("GET", "/api/v1/threads/{id}").always(fake::Reply::json(threadJson(QStringLiteral("t/1"))));
    // With no user named, the request goes out as the user of the service's session.
    EXPECT_EQ(test::runTask(service->fetchThread(QStringLiteral("t/1"))).id, QStringLiteral("t/1"));
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-1") << "the session's user";
    signedIn = QStringLiteral("uid-2");
    // Naming uid-1 does not help once uid-2 is signed in: the user a call is bound to must be the
    // one signed in at that time.
    const auto refused = test::apiErrorOf(service->fetchThread(QStringLiteral("t/1"), QStringLiteral("uid-1")));
    EXPECT_TRUE(refused.has_value()) << "bound to uid-1 while uid-2 is signed in";
    // The session still belongs to uid-1, yet naming the signed-in user lets the request through
    // with that user's token. Without the name the same fetch would be refused.
    EXPECT_EQ(test::runTask(service->fetchThread(QStringLiteral("t/1"), QStringLiteral("uid-2"))).id,
        QStringLiteral("t/1"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t%2F1");
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-2");
    EXPECT_EQ(test::runTask(
                  service->createThread(std::nullopt, QStringLiteral("w/1"), std::nullopt, {}, QStringLiteral("uid-2")))
                  .id,
        QStringLiteral("t1"));
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-2");
    EXPECT_TRUE(updated.isEmpty()) << "a fetch applies and posts nothing";
}

TEST_F(ThreadServiceTest, PublishingAppliesTheThreadPostsItAndRefusesOneDeletedMeanwhile)
{
    lists().always(fake::Reply::json(QJsonArray{}));
    test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false));
    // Publishing takes the generation the caller saw before its work, so that the store can turn
    // down a thread from an earlier state.
    const qint64 generation = store->bootstrapGeneration();

    const Thread loose = threadNamed(QStringLiteral("t0"), std::nullopt);
    // Three effects are checked for an accepted thread: the true result, the post on the bus and
    // the entry in the store.
    EXPECT_TRUE(service->publishThreadUpdate(loose, QStringLiteral("uid-1"), generation));
    EXPECT_EQ(updated, QList<Thread>{loose});
    EXPECT_TRUE(store->metadataThreadById().contains(QStringLiteral("t0")));
    test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false));
    EXPECT_EQ(lists().calls(), 1) << "a thread outside any wyrle drops no list";

    // A generation that does not match gives false and no exception, unlike a deleted thread. The
    // lists of w/1 are dropped even so, which takes the list calls from 1 to 2.
    EXPECT_FALSE(
        service->publishThreadUpdate(threadNamed(QStringLiteral("t1")), QStringLiteral("uid-1"), generation + 1));
    EXPECT_EQ(updated.size(), 1) << "a refused thread is not posted";
    test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false));
    EXPECT_EQ(lists().calls(), 2) << "its wyrle's lists went all the same";

    // Removing the thread leaves a mark in the store although t2 was never added, and that mark
    // makes the publish fail while user and generation both match.
    store->removeThread(QStringLiteral("t2"), QStringLiteral("w/1"));
    // Caught by hand because the error's code is checked as well as its type.
    try {
        service->publishThreadUpdate(threadNamed(QStringLiteral("t2")), QStringLiteral("uid-1"), generation);
        ADD_FAILURE() << "a thread deleted meanwhile must fail";
    } catch (const ThreadService::UpdateError &error) {
        EXPECT_EQ(error.code(), ThreadService::UpdateError::Code::deletedMeanwhile);
    }
    EXPECT_EQ(updated.size(), 1);
}

TEST_F(ThreadServiceTest, UpdatingClaudeSettingsSendsThemAndPublishesTheReturnedThread)
{
    echoClaudeSaves();
    const Thread thread =
        test::runTask(service->updateThreadClaude(QStringLiteral("t/1"), claudeWith(QStringLiteral("opus"))));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t%2F1/claude");
    ASSERT_TRUE(thread.claude.has_value());
    EXPECT_EQ(thread.claude->model, QStringLiteral("opus"));
    EXPECT_EQ(updated, QList<Thread>{thread});

    // The backend still accepts the save, so the exception comes from publishing the returned
    // thread, and no second update is posted.
    store->removeThread(QStringLiteral("t/1"), QStringLiteral("w/1"));
    EXPECT_THROW(test::runTask(service->updateThreadClaude(QStringLiteral("t/1"), claudeWith(QStringLiteral("opus")))),
        ThreadService::UpdateError);
    EXPECT_EQ(updated.size(), 1);
}

TEST_F(ThreadServiceTest, DeleteRemovesTheThreadOnlyWhileTheAccountHoldsAndDropsItsCaches)
{
    backend.on("DELETE", "/api/v1/threads/{id}").always(fake::Reply::empty());
    lists().always(fake::Reply::json(QJsonArray{}));
    participants().always(fake::Reply::json(QJsonArray{participantJson(QStringLiteral("u2"))}));
    // Fills two lists with different wyrles and flags plus one participant list. Run again after
    // the delete, it shows by the call counts which of them were dropped.
    const auto cacheAll = [&] {
        test::runTask(service->listWyrleThreads(QStringLiteral("w/1"), false, false));
        test::runTask(service->listWyrleThreads(QStringLiteral("w2"), true, false));
        test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    };
    cacheAll();

    // No wyrle id is given, so the service cannot tell which lists held the thread. Both lists are
    // loaded again, 2 calls becoming 4, and the participants go from 1 to 2.
    test::runTask(service->deleteThread(QStringLiteral("t/1"), std::nullopt));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t%2F1");
    EXPECT_FALSE(backend.requests().last().hasHeader("X-User-Key"));
    EXPECT_TRUE(store->contents().deletedMessageThreadIds().contains(QStringLiteral("t/1")));
    const int listCalls = lists().calls();
    const int participantCalls = participants().calls();
    cacheAll();
    EXPECT_EQ(lists().calls(), listCalls + 2) << "without a wyrle id every list of the user goes";
    EXPECT_EQ(participants().calls(), participantCalls + 1);

    // The account changes while the delete is on its way: the store is left alone.
    const auto held = backend.on("DELETE", "/api/v1/threads/{id}").hold();
    auto deleting = service->deleteThread(QStringLiteral("t3"), QStringLiteral("w/1"));
    ASSERT_TRUE(arrived(held));
    // Going to uid-9 and back leaves the same user id as when the delete started. A comparison of
    // ids alone would miss the change, so the service has to notice the switch itself.
    store->switchAccount(QStringLiteral("uid-9"));
    store->switchAccount(QStringLiteral("uid-1"));
    held->release(fake::Reply::empty());
    // The delete ends without an error because the backend did carry it out; only the removal from
    // the store is left undone.
    test::runTask(std::move(deleting));
    EXPECT_FALSE(store->contents().deletedMessageThreadIds().contains(QStringLiteral("t3")));
}

TEST_F(ThreadServiceTest, ParticipantsAreServedForFiveSecondsAndAddsDropThem)
{
    participants().always(fake::Reply::json(QJsonArray{participantJson(QStringLiteral("u2"))}));
    auto &adds = backend.on("POST", "/api/v1/threads/{id}/participants");
    // Answers with the user id that was sent, except for "bad", which gets a 400 so that one add
    // among several can fail.
    adds.always([](const fake::Request &request) {
        const QString userId = request.json().object().value(QStringLiteral("user_id")).toString();
        return userId == QStringLiteral("bad") ? fake::Reply::json(jsonText(R"({"detail": "no"})"), 400)
                                               : fake::Reply::json(participantJson(userId));
    });

    // An id made at run time, as real ones are: a literal's text is never freed,
    // so only such an id shows the request's copies being destroyed twice.
    const QString threadId = QStringLiteral("t/") + QString::number(1);
    EXPECT_EQ(test::runTask(service->listParticipants(threadId, false)).size(), 1);
    // Read once the task is over, to show that the caller's string still holds its text.
    EXPECT_EQ(threadId, QStringLiteral("t/1"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t%2F1/participants");
    // The participants stay usable below 5000 ms: served at 4999 ms, loaded again when 1 ms more
    // is added.
    clock.advance(4999ms);
    test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    EXPECT_EQ(participants().calls(), 1);
    clock.advance(1ms);
    test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    EXPECT_EQ(participants().calls(), 2);

    EXPECT_EQ(test::runTask(service->addParticipant(QStringLiteral("t/1"), QStringLiteral("u3"))).userId,
        QStringLiteral("u3"));
    test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    EXPECT_EQ(participants().calls(), 3) << "an add drops the cached list";

    EXPECT_TRUE(test::apiErrorOf(service->addParticipant(QStringLiteral("t/1"), QStringLiteral("bad"))));
    test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    EXPECT_EQ(participants().calls(), 3) << "a failed add drops nothing";

    const int before = adds.calls();
    // Four ids go in and three requests go out, for u4, bad and u5. The repeated u4 is skipped,
    // and the failure of bad neither stops u5 nor ends the task with an error.
    test::runTask(service->addParticipants(QStringLiteral("t/1"),
        {QStringLiteral("u4"), QStringLiteral("bad"), QStringLiteral("u4"), QStringLiteral("u5")}));
    EXPECT_EQ(adds.calls(), before + 3) << "each distinct id once, past the failing one";

    // Loads the list if the adds dropped it, so that the count below starts from a cached list
    // whatever happened before.
    test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    const int cached = participants().calls();
    service->invalidateParticipants(QStringLiteral("t/1"));
    test::runTask(service->listParticipants(QStringLiteral("t/1"), false));
    EXPECT_EQ(participants().calls(), cached + 1);
}

TEST_F(ThreadServiceTest, PicksQueuedBehindARunningSaveSendOnlyTheLastOne)
{
    echoClaudeSaves();
    // Keeps the save of "a" running so that the next three picks have to queue behind it.
    const auto held = claudeSaves().hold();
    auto first = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("a")));
    ASSERT_TRUE(arrived(held));
    auto second = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("b")));
    auto third = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("c")));
    auto fourth = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("d")));
    held->release(fake::Reply::json(savedThreadJson(QStringLiteral("t1"), QStringLiteral("a"))));

    EXPECT_EQ(test::runTask(std::move(first)), ClaudeSaveResult::saved(claudeWith(QStringLiteral("a"))));
    // A queued pick that a newer one has overtaken ends as skipped, with no request and no error.
    // Here b and c give way to d, while a was already on its way and still reports its own result.
    EXPECT_EQ(test::runTask(std::move(second)), ClaudeSaveResult::skipped());
    EXPECT_EQ(test::runTask(std::move(third)), ClaudeSaveResult::skipped());
    const ClaudeSaveResult last = test::runTask(std::move(fourth));
    EXPECT_EQ(last, ClaudeSaveResult::saved(claudeWith(QStringLiteral("d"))));
    EXPECT_EQ(sentModels(), (QStringList{QStringLiteral("a"), QStringLiteral("d")}));
    // Polled because the pending entry may be cleared a little after the last caller has its
    // result.
    EXPECT_TRUE(test::pumpUntil([&] { return !service->hasPendingClaudeSaves(QStringLiteral("t1")); }));
}

TEST_F(ThreadServiceTest, ARevokeQueuedAfterAPickRunsAfterItAndLowersOnlyDontAsk)
{
    echoClaudeSaves();
    auto &fetches = backend.on("GET", "/api/v1/threads/{id}");
    // The revoke reads the thread from the backend before it decides, and this is the answer it
    // will find.
    fetches.once(
        fake::Reply::json(threadJson(QStringLiteral("t1"), QStringLiteral("w/1"), QStringLiteral("dont_ask"))));
    const auto held = claudeSaves().hold();
    auto pick = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("a")));
    ASSERT_TRUE(arrived(held));
    auto revoke = service->revokeDontAsk(QStringLiteral("t1"));
    // That something does not happen cannot be waited for, so the event loop gets twenty turns in
    // which a fetch sent too early would show.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(fetches.calls(), 0) << "the revoke waits for the pick";
    held->release(fake::Reply::json(savedThreadJson(QStringLiteral("t1"), QStringLiteral("a"))));
    EXPECT_EQ(test::runTask(std::move(pick)).kind, ClaudeSaveResult::Kind::saved);
    EXPECT_TRUE(test::runTask(std::move(revoke)));
    // The order is the pick's PUT, the revoke's GET and the revoke's PUT. The last one lowers
    // dont_ask to ask_first and keeps the account id of the fetched thread.
    ASSERT_EQ(backend.requests().size(), 3);
    EXPECT_EQ(backend.requests().at(1).method, "GET");
    EXPECT_EQ(backend.requests().at(2).json().object().value(QStringLiteral("permissions")),
        QJsonValue(QStringLiteral("ask_first")));
    EXPECT_EQ(backend.requests().at(2).json().object().value(QStringLiteral("provider_account_id")),
        QJsonValue(QStringLiteral("pa1")));

    struct Case
    {
        const char *name;
        QJsonObject thread;
    };
    // In both cases there is nothing to lower, so the revoke returns false after its fetch and
    // sends no save.
    const QList<Case> cases{
        {"ask_first", threadJson(QStringLiteral("t1"), QStringLiteral("w/1"), QStringLiteral("ask_first"))},
        {"no settings", threadJson(QStringLiteral("t1"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record so that the single request counted below belongs to this case alone.
        backend.clearRequests();
        fetches.once(fake::Reply::json(c.thread));
        EXPECT_FALSE(test::runTask(service->revokeDontAsk(QStringLiteral("t1"))));
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_EQ(backend.requests().first().method, "GET");
    }
}

TEST_F(ThreadServiceTest, SavesOfAnotherThreadDoNotWaitAndAFailedSaveLetsTheNextOneGo)
{
    echoClaudeSaves();
    const auto held = claudeSaves().hold();
    auto blocked = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("a")));
    ASSERT_TRUE(arrived(held));
    // The gate took only the save of t1. That this one finishes while the gate is closed shows
    // that the queue is kept per thread.
    EXPECT_EQ(test::runTask(service->saveThreadClaude(QStringLiteral("t2"), claudeWith(QStringLiteral("b")))).kind,
        ClaudeSaveResult::Kind::saved);

    // Queued behind the save that is about to fail. The fetch can be scripted after this line
    // because the revoke does not send it until that save has ended.
    auto next = service->revokeDontAsk(QStringLiteral("t1"));
    backend.on("GET", "/api/v1/threads/{id}").once(fake::Reply::json(threadJson(QStringLiteral("t1"))));
    held->release(fake::Reply::json(jsonText(R"({"detail": "boom"})"), 500));
    EXPECT_TRUE(test::apiErrorOf(std::move(blocked)).has_value());
    // False because the fetched thread has no settings; what matters is that the revoke ran at all
    // and did not inherit the error.
    EXPECT_FALSE(test::runTask(std::move(next)));
    EXPECT_EQ(backend.requests().last().method, "GET") << "the save after the failed one ran";
    EXPECT_TRUE(test::pumpUntil([&] {
        return !service->hasPendingClaudeSaves(QStringLiteral("t1"))
            && !service->hasPendingClaudeSaves(QStringLiteral("t2"));
    }));
}

TEST_F(ThreadServiceTest, WaitingForSavesCoversThoseQueuedDuringTheWait)
{
    // With nothing queued the wait ends by itself and there is no pending task to hand out.
    test::runTask(service->waitForClaudeSaves(QStringLiteral("t1")));
    EXPECT_FALSE(service->pendingClaudeSave(QStringLiteral("t1")));

    echoClaudeSaves();
    const auto firstHeld = claudeSaves().hold();
    auto first = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("a")));
    ASSERT_TRUE(arrived(firstHeld));
    const std::optional<TaskHandle> pending = service->pendingClaudeSave(QStringLiteral("t1"));
    ASSERT_TRUE(pending.has_value());
    EXPECT_FALSE(pending->isFinished());
    // Collects how the wait ends without blocking the test, which lets the checks below look at it
    // while saves are still running.
    test::TaskOutcome<void> waited;
    auto waiting = test::collect(service->waitForClaudeSaves(QStringLiteral("t1")), waited);

    // Meant for the PUT of the revoke queued next. The fetched dont_ask is needed for that, since
    // with other permissions the revoke would send no save and the gate would never be reached.
    const auto secondHeld = claudeSaves().hold();
    auto second = service->revokeDontAsk(QStringLiteral("t1"));
    backend.on("GET", "/api/v1/threads/{id}")
        .once(fake::Reply::json(threadJson(QStringLiteral("t1"), QStringLiteral("w/1"), QStringLiteral("dont_ask"))));
    firstHeld->release(fake::Reply::json(savedThreadJson(QStringLiteral("t1"), QStringLiteral("a"))));
    test::runTask(std::move(first));
    // By now the first save has ended and the revoke has fetched the thread. A wait that covered
    // only the saves known at its start would already be done.
    ASSERT_TRUE(arrived(secondHeld));
    EXPECT_FALSE(waited.done) << "the save queued during the wait is still running";

    secondHeld->release(fake::Reply::json(savedThreadJson(QStringLiteral("t1"), QStringLiteral("a"))));
    EXPECT_TRUE(test::runTask(std::move(second)));
    EXPECT_TRUE(test::pumpUntil([&] { return waited.done; }));
    // An empty error type means the wait ended normally and was not cancelled.
    EXPECT_TRUE(waited.errorType.isEmpty());
    EXPECT_FALSE(service->hasPendingClaudeSaves(QStringLiteral("t1")));
    EXPECT_FALSE(service->pendingClaudeSave(QStringLiteral("t1")));
}

TEST_F(ThreadServiceTest, AWaitForSavesEndsCancelledWhenTheServiceGoes)
{
    echoClaudeSaves();
    const auto held = claudeSaves().hold();
    auto saving = service->saveThreadClaude(QStringLiteral("t1"), claudeWith(QStringLiteral("a")));
    ASSERT_TRUE(arrived(held));
    test::TaskOutcome<void> waited;
    auto waiting = test::collect(service->waitForClaudeSaves(QStringLiteral("t1")), waited);

    // Destroys the service with a save on its way and a wait behind it. The gate is never opened,
    // so both tasks can end only through the cancellation.
    service.reset();
    EXPECT_TRUE(test::pumpUntil([&] { return waited.done; }));
    EXPECT_EQ(waited.errorType, QStringLiteral("CancellationError"));
    EXPECT_TRUE(test::endsCancelled(std::move(saving)));
}
} // namespace
} // namespace quorell
