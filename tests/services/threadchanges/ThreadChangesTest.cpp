/*
 * Checks that renaming and archiving threads send the right request, and that a reply reaches the
 * workspace store and the notification bus only while its session lives. Each test calls the
 * changes object owned by an account session; its request goes through the real client to the fake
 * backend, and the updated thread is then published and stored. Ending the session cuts this path,
 * even for a request already sent. The bus observer and the backend's request list show what came
 * out at either end.
 */
#include "services/threadchanges/ThreadChanges.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/threads/ThreadNotifications.h"
#include "services/threads/ThreadService.h"
#include "tests/services/workspace/SignedInStoreFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quorell::test {
namespace {

// The thread changes of one account's session over the real thread service
// and workspace store, whose requests go to the fake backend.
class ThreadChangesTest : public SignedInStoreFixture
{
protected:
    void SetUp() override
    {
        SignedInStoreFixture::SetUp();
        // Records just the ids, in order of publication, so a test can tell both whether and how
        // often a thread was published.
        bus.observe<DidUpdateThread>(&observer, [this](const DidUpdateThread &n) { published.append(n.thread.id); });
        signIn(QStringLiteral("uid-1"));
    }

    void TearDown() override
    {
        // The session's services hold references to the client and the store, so they have to go
        // before the base fixture takes those down.
        session.reset();
        SignedInStoreFixture::TearDown();
    }

    // A new session for the user, who is then the one signed in and whose
    // workspace the store holds.
    void signIn(const QString &userId)
    {
        // The old session ends before the store changes accounts, so none of its services sees
        // another user's workspace. Any earlier value of changes is invalid from here until it is
        // set again below.
        session.reset();
        // Signing in again as the same user makes a new session but leaves the store's content
        // alone.
        if (signedIn != userId)
            store->switchAccount(userId);
        signedIn = userId;
        session = std::make_unique<AccountSession>(userId);
        ThreadService &threads = session->make<ThreadService>(ThreadService::Dependencies{.api = *client,
            .store = *store,
            .notifications = bus,
            .clock = clock,
            .session = *session});
        // The session owns the object; this pointer is good only until the session is reset.
        changes = &session->make<ThreadChanges>(
            ThreadChanges::Dependencies{.session = *session, .api = *client, .threads = threads, .store = *store});
    }

    fake::Route &updates() { return backend.on("PUT", "/api/v1/threads/{id}"); }

    // The thread as the backend returns it after applying the body.
    static fake::Reply echo(const fake::Request &request)
    {
        // A field missing from the body falls back to a default: a body with only "is_archived"
        // true comes back archived with the title "Old", and a body with only a title comes back
        // unarchived.
        const QJsonObject body = request.json().object();
        Thread thread;
        thread.id = request.pathParams.value(QStringLiteral("id"));
        thread.userId = QStringLiteral("p1");
        thread.title = body.value(QStringLiteral("title")).toString(QStringLiteral("Old"));
        thread.isArchived = body.value(QStringLiteral("is_archived")).toBool();
        thread.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        thread.updatedAt = thread.createdAt;
        return fake::Reply::json(thread.toJson());
    }

    NotificationBus bus;
    QObject observer;
    QStringList published;
    std::unique_ptr<AccountSession> session;
    // Not owned; it points into the session.
    ThreadChanges *changes = nullptr;
};

TEST_F(ThreadChangesTest, EachChangeSendsOnlyItsFieldAsTheSessionsUserAndPublishesTheReply)
{
    updates().always(&ThreadChangesTest::echo);
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<Thread>()> change;
        QJsonObject body;
    };
    const QList<Case> cases{
        {"rename", [this] { return changes->rename(QStringLiteral("t/1"), QStringLiteral("Plan")); },
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Plan")}}},
        {"archive", [this] { return changes->setArchived(QStringLiteral("t/1"), true); },
            QJsonObject{{QStringLiteral("is_archived"), true}}},
        {"unarchive", [this] { return changes->setArchived(QStringLiteral("t/1"), false); },
            QJsonObject{{QStringLiteral("is_archived"), false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because all three change the same thread and would otherwise add
        // up.
        published.clear();
        const Thread updated = runTask(c.change());
        const fake::Request &sent = backend.requests().last();
        // The slash in the id is escaped, so "t/1" stays one path segment and still matches the
        // route; the published id is the unescaped one.
        EXPECT_EQ(sent.target, "/api/v1/threads/t%2F1");
        EXPECT_EQ(sent.json().object(), c.body);
        EXPECT_EQ(sent.header("Authorization"), QByteArrayLiteral("Bearer id-token-1"));
        EXPECT_TRUE(sent.header("X-Wyrle-Key").isEmpty()) << "a title or a flag is no sealed content";
        EXPECT_EQ(published, QStringList{QStringLiteral("t/1")});
        // The stored title is compared with the returned thread and not with the request, since
        // the archive cases send no title and get "Old" back.
        EXPECT_EQ(store->metadataThreadById().value(QStringLiteral("t/1")).title, updated.title);
    }
}

TEST_F(ThreadChangesTest, AFailedRequestPassesOnAndPublishesNothing)
{
    for (const int status : {404, 409, 500}) {
        SCOPED_TRACE(status);
        updates().once(fake::Reply::json(QJsonObject(), status));
        // The failure is captured as a value, so its HTTP status can be read after the task has
        // ended.
        const Settled<Thread> outcome = runTask(settled(changes->rename(QStringLiteral("t1"), QStringLiteral("Plan"))));
        EXPECT_EQ(readError<std::optional<int>>(
                      outcome.failure, [](const Error &e) { return e.httpStatus(); }, std::nullopt),
            status);
    }
    // Checked once after the loop, as a publication for any of the three statuses would still be
    // in the list.
    EXPECT_TRUE(published.isEmpty());
    EXPECT_TRUE(store->metadataThreadById().isEmpty());
}

TEST_F(ThreadChangesTest, AReplyAfterTheSessionEndedPublishesNothingAndTheNextSessionSendsAsItsOwnUser)
{
    const std::shared_ptr<fake::Gate> put = updates().hold();
    QCoro::Task<Settled<Thread>> renaming = settled(changes->rename(QStringLiteral("t1"), QStringLiteral("Plan")));
    // The request has to be at the backend before the session ends, both to test a late reply and
    // because the reply is built from it.
    ASSERT_TRUE(pumpUntil([&] { return put->hasArrived(); }));

    // A sign-out or a switch ends the session while the request is out.
    session.reset();
    changes = nullptr;
    // The backend answers with success, so the cancellation below comes from the ended session and
    // not from a refused request.
    put->release(echo(put->request()));
    const Settled<Thread> outcome = runTask(std::move(renaming));
    EXPECT_TRUE(isCancellationError(outcome.failure));
    EXPECT_TRUE(published.isEmpty());
    EXPECT_TRUE(store->metadataThreadById().isEmpty());
    EXPECT_EQ(backend.requests().size(), 1) << "the late reply asks nothing again";

    // Drops the first user's token requests, so the list checked below holds only those of the new
    // session.
    tokenAsked.clear();
    signIn(QStringLiteral("uid-2"));
    updates().always(&ThreadChangesTest::echo);
    runTask(changes->setArchived(QStringLiteral("t2"), true));
    EXPECT_EQ(backend.requests().last().header("Authorization"), QByteArrayLiteral("Bearer id-token-2"));
    EXPECT_EQ(tokenAsked, QList<QString>{QStringLiteral("uid-2")});
    // The list was never cleared in this test, so its single entry also shows that t1 wasn't
    // published late.
    EXPECT_EQ(published, QStringList{QStringLiteral("t2")});
}

} // namespace
} // namespace quorell::test
