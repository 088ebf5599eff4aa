// The chat service against the fake backend on loopback, its sealed messages
// opened with a test key through the encryption service's injected lookup.

#include "services/chat/ChatService.h"

#include "api/client/APIError.h"
#include "models/chat/StartTurnResponse.h"
#include "models/chat/TurnRequests.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/LogCapture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quorell;

namespace {

// Made at run time rather than literals: a value destroyed twice shows only
// in text that owns its storage.
const QString chatUser = QString::fromLatin1("uid-1");
const QString chatOtherUser = QString::fromLatin1("uid-2");
const QString chatThread = QString::fromLatin1("t1");
const QString chatCursor = QString::fromLatin1("c1");

// The array has exactly the length a key needs, so the optional can be dereferenced without a
// check. Sealing and the fixture's lookup both use this key, which is why the service can open
// what chatSealed makes.
SymmetricKey chatTestKey()
{
    return *SymmetricKey::fromRawBytes(QByteArray(SymmetricKey::byteCount, '\x2a'));
}

// Gives the content as it travels in a message: the sealed bytes in base64. The result is not
// meant to be compared between two calls; tests keep one sealed string and compare against that.
QString chatSealed(const QString &text)
{
    return QString::fromLatin1(aesgcm::seal(chatTestKey(), text.toUtf8()).toBase64());
}

// Leaving out encrypted omits the key from the JSON altogether, so a test can send three different
// states: absent, false and true.
QJsonObject chatMessageJson(const QString &id, const QString &content, std::optional<bool> encrypted = std::nullopt,
    const QString &threadId = chatThread)
{
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content},
        {QStringLiteral("key_fingerprint"), QStringLiteral("fp-1")}};
    if (encrypted)
        message.insert(QStringLiteral("is_encrypted"), *encrypted);
    return message;
}

fake::Reply chatPage(const QJsonArray &messages = {})
{
    return fake::Reply::json(messages);
}

QJsonObject chatBody(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Joins a real chat service and a real encryption service to the fake backend. The lambdas read
// fixture members at the time of each call, so a test can change signedIn, lookupOutcome or
// pendingClear after SetUp and the services see it.
class ChatServiceTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        signedIn = chatUser;
        // Must be made before the chat service, which is handed a reference to it.
        encryption = std::make_unique<EncryptionService>(EncryptionService::Dependencies{
            .secrets = secrets,
            .clock = clock,
            .currentFirebaseUserIdProvider = [this] { return signedIn; },
            .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
            .decryptionKeyLookupOverride = [this]() -> QCoro::Task<DecryptionKeyLookupOutcome> {
                // The count tells a test how many messages the service tried to open. The hook
                // then runs in the middle of the opening, where a test can sign out or cancel.
                ++lookups;
                if (onLookup)
                    onLookup();
                co_return DecryptionKeyLookupOutcome(lookupOutcome);
            },
        });
        service = std::make_unique<ChatService>(ChatService::Dependencies{
            .api = *client,
            .encryption = *encryption,
            .clock = clock,
            .signedIn = signedInAs.account(),
            .pendingWyrleClear =
                [this](const QString &threadId) { return threadId == chatThread ? pendingClear : std::nullopt; },
        });
    }

    // Asking for a path again reaches the same route, so replies, gates and call counts set
    // through one call are seen by the next.
    fake::Route &pages() { return backend.on("GET", "/api/v1/threads/{thread_id}/messages"); }
    fake::Route &posts() { return backend.on("POST", "/api/v1/threads/{thread_id}/messages"); }
    fake::Route &singles() { return backend.on("GET", "/api/v1/messages/{message_id}"); }
    fake::Route &activeTurns() { return backend.on("GET", "/api/v1/turns/active"); }
    fake::Route &events() { return backend.on("GET", "/api/v1/threads/{thread_id}/events"); }
    fake::Route &activity() { return backend.on("GET", "/api/v1/turns/activity"); }
    fake::Route &turnStarts() { return backend.on("POST", "/api/v1/chat/turns"); }

    // Pumps events until the held request has reached the backend. Tests wait for this before they
    // act, so that a read is truly in flight when it is cancelled, joined or overtaken.
    static bool arrived(const std::shared_ptr<fake::Gate> &gate)
    {
        return test::pumpUntil([&] { return gate->hasArrived(); });
    }

    test::FakeSecretStore secrets;
    // Available by default, with the key chatSealed uses; a test replaces it to act out a missing
    // key.
    DecryptionKeyLookupOutcome lookupOutcome = keylookup::Available{chatTestKey()};
    int lookups = 0;
    std::function<void()> onLookup;
    std::optional<DraftsAPI::SentStamp::WyrleClear> pendingClear;
    test::SignedInAs signedInAs{signedIn};
    // Members are destroyed in reverse order, so the service goes before the encryption it refers
    // to.
    std::unique_ptr<EncryptionService> encryption;
    std::unique_ptr<ChatService> service;
};

} // namespace

TEST_F(ChatServiceTest, EqualPageReadsShareOneRequestAndTheNextReadAsksAgain)
{
    test::LogCapture notes("quorell.chat");
    // The gate takes the next request alone; later ones get the standing reply set below. That is
    // how the last read of this test completes without a release.
    const auto held = pages().hold();
    pages().always(chatPage());
    // Both tasks are made before any reply, with the same thread, limit, cursor and user, so the
    // second has a running request to join.
    auto first = service->loadMessages(chatThread, 50, chatCursor);
    auto second = service->loadMessages(chatThread, 50, chatCursor);
    ASSERT_TRUE(arrived(held));
    held->release(chatPage({chatMessageJson(QStringLiteral("m1"), QStringLiteral("hello"))}));

    const QList<ChatMessage> a = test::runTask(std::move(first));
    const QList<ChatMessage> b = test::runTask(std::move(second));
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a.first().content, QStringLiteral("hello"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(pages().calls(), 1);
    EXPECT_EQ(held->request().target, "/api/v1/threads/t1/messages?limit=50&before=c1");
    EXPECT_EQ(held->request().header("Authorization"), "Bearer id-token-1");
    // The notes appear once, though two callers got the page: logging belongs to the shared read.
    EXPECT_EQ(notes.lines(),
        (QStringList{QStringLiteral("💬 Loading messages for thread: t1"), QStringLiteral("✅ Loaded 1 messages")}));

    // Same arguments as before, but the shared read has ended, so this one sends its own request
    // and gets the empty standing page.
    test::runTask(service->loadMessages(chatThread, 50, chatCursor));
    EXPECT_EQ(pages().calls(), 2) << "a finished read is never served again";
}

TEST_F(ChatServiceTest, PageReadsThatDifferInLimitCursorOrUserAreSeparateRequests)
{
    // Describes a second read that differs in one point from the base read, which asks for 50
    // messages without a cursor as chatUser.
    struct Case
    {
        const char *name;
        qint64 limit;
        std::optional<QString> before;
        QString user;
        QByteArray target;
    };
    const QList<Case> cases{
        {"limit", 20, std::nullopt, chatUser, "/api/v1/threads/t1/messages?limit=20"},
        {"cursor", 50, QStringLiteral("c 1"), chatUser, "/api/v1/threads/t1/messages?limit=50&before=c%201"},
        {"empty cursor: same wire, another key", 50, QStringLiteral(""), chatUser,
            "/api/v1/threads/t1/messages?limit=50"},
        {"user", 50, std::nullopt, chatOtherUser, "/api/v1/threads/t1/messages?limit=50"},
    };
    pages().always(chatPage());
    // In each round the base read is held open while the varied one runs to its end. Had the
    // second joined the first, it would wait on the gate and the count would rise by one instead
    // of two.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signedIn = chatUser;
        // The route keeps counting over the rounds, so the check is made against the count at the
        // start of this one.
        const int before = pages().calls();
        const auto held = pages().hold();
        auto base = service->loadMessages(chatThread, 50, std::nullopt);
        ASSERT_TRUE(arrived(held));

        // The user changes while the base read is in flight, so the read must be told apart by
        // user and carry that user's token.
        signedIn = c.user;
        test::runTask(service->loadMessages(chatThread, c.limit, c.before));
        EXPECT_EQ(pages().calls(), before + 2);
        // The base request has already arrived, so the last one recorded is the varied read.
        EXPECT_EQ(backend.requests().last().target, c.target);
        EXPECT_EQ(backend.requests().last().header("Authorization"),
            c.user == chatUser ? QByteArray("Bearer id-token-1") : QByteArray("Bearer id-token-2"));

        // The base read was asked as chatUser, so that user is back before its reply is let go.
        signedIn = chatUser;
        held->release(chatPage());
        test::runTask(std::move(base));
    }
}

TEST_F(ChatServiceTest, ACallerCancelledWhileWaitingStopsAloneAndTheSharedReadGoesOn)
{
    const auto held = pages().hold();
    CancellationSource leaving;
    // The caller that leaves is the one that started the request, which shows that the shared read
    // does not depend on its first caller.
    auto cancelled = service->loadMessages(chatThread, 50, std::nullopt, leaving.token());
    auto staying = service->loadMessages(chatThread, 50, std::nullopt);
    ASSERT_TRUE(arrived(held));
    leaving.cancel();
    // The gate is still closed, so the cancelled caller ends without waiting for the reply.
    EXPECT_TRUE(test::endsCancelled(std::move(cancelled)));

    held->release(chatPage({chatMessageJson(QStringLiteral("m1"), QStringLiteral("hello"))}));
    EXPECT_EQ(test::runTask(std::move(staying)).size(), 1);
    EXPECT_EQ(pages().calls(), 1);
}

TEST_F(ChatServiceTest, ASuccessfulPostCancelsTheThreadsPageReadsInFlightForEveryWaiter)
{
    // Gates on one route are taken in the order they were made: the first gets the page read of
    // t1, the second that of t2.
    const auto heldPage = pages().hold();
    const auto heldOtherThread = pages().hold();
    posts().always(fake::Reply::json(chatMessageJson(QStringLiteral("m9"), QStringLiteral("hi"))));
    auto first = service->loadMessages(chatThread, 50, std::nullopt);
    auto joined = service->loadMessages(chatThread, 50, std::nullopt);
    // Waiting here before the other thread's read starts fixes which gate holds which request.
    ASSERT_TRUE(arrived(heldPage));
    auto otherThread = service->loadMessages(QStringLiteral("t2"), 50, std::nullopt);
    ASSERT_TRUE(arrived(heldOtherThread));

    const ChatMessage posted =
        test::runTask(service->postUserMessage(chatThread, QStringLiteral("hi"), std::nullopt, {}, chatUser));
    EXPECT_EQ(posted.id, QStringLiteral("m9"));
    // The gate for t1 is never released, so both callers can end only by being cancelled. A page
    // asked for before the post might lack the new message.
    EXPECT_TRUE(test::endsCancelled(std::move(first)));
    EXPECT_TRUE(test::endsCancelled(std::move(joined)));

    // The other thread's read is untouched by the post and still takes its reply.
    heldOtherThread->release(chatPage());
    EXPECT_NO_THROW(test::runTask(std::move(otherThread)));
}

TEST_F(ChatServiceTest, AFailedPostLeavesThePageReadRunning)
{
    const auto heldPage = pages().hold();
    posts().always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    auto reading = service->loadMessages(chatThread, 50, std::nullopt);
    ASSERT_TRUE(arrived(heldPage));

    const auto failure =
        test::apiErrorOf(service->postUserMessage(chatThread, QStringLiteral("hi"), std::nullopt, {}, chatUser));
    ASSERT_TRUE(failure);
    ASSERT_TRUE(failure->caseAs<apierror::HTTPError>());
    EXPECT_EQ(failure->caseAs<apierror::HTTPError>()->statusCode, 503);

    // The read is answered through the gate that has held it since before the post, so it was
    // neither cancelled nor sent again.
    heldPage->release(chatPage({chatMessageJson(QStringLiteral("m1"), QStringLiteral("hello"))}));
    EXPECT_EQ(test::runTask(std::move(reading)).size(), 1);
}

TEST_F(ChatServiceTest, APostSendsOnlyWhatItHasAndClearsThePendingWyrleDraft)
{
    posts().always(fake::Reply::json(chatMessageJson(QStringLiteral("m9"), QStringLiteral("hi"))));
    test::runTask(service->postUserMessage(chatThread, QStringLiteral("hi"), std::nullopt, {}, chatUser));
    // The whole body is compared: with no parent, attachments or pending draft, their keys are
    // left out rather than sent as null or empty.
    EXPECT_EQ(chatBody(backend.requests().last()),
        (QJsonObject{{QStringLiteral("content"), QStringLiteral("hi")},
            {QStringLiteral("role"), QStringLiteral("user")}}));

    // The two times differ on purpose: client_now has to come from the clock at sending and
    // typed_at from the draft. Their milliseconds, 250 and 7, show the fixed three digits, as 7 is
    // written .007.
    clock.setNow(QDateTime(QDate(2025, 3, 1), QTime(9, 30, 5, 250), Qt::UTC));
    // The fixture hands this out for chatThread alone, the thread posted to below.
    pendingClear = DraftsAPI::SentStamp::WyrleClear{.wyrleId = QStringLiteral("w1"),
        .typedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 29, 0, 7), Qt::UTC)};
    test::runTask(service->postUserMessage(chatThread, QStringLiteral("hi"), QStringLiteral("p1"),
        {QStringLiteral("f1"), QStringLiteral("f2")}, chatUser));
    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.target, "/api/v1/threads/t1/messages");
    EXPECT_EQ(sent.header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(chatBody(sent),
        (QJsonObject{{QStringLiteral("content"), QStringLiteral("hi")},
            {QStringLiteral("role"), QStringLiteral("user")},
            {QStringLiteral("parent_message_id"), QStringLiteral("p1")},
            {QStringLiteral("metadata"),
                QJsonObject{
                    {QStringLiteral("file_attachment_ids"), QJsonArray{QStringLiteral("f1"), QStringLiteral("f2")}}}},
            {QStringLiteral("clear_wyrle_draft"),
                QJsonObject{{QStringLiteral("wyrle_id"), QStringLiteral("w1")},
                    {QStringLiteral("typed_at"), QStringLiteral("2025-03-01T09:29:00.007Z")},
                    {QStringLiteral("client_now"), QStringLiteral("2025-03-01T09:30:05.250Z")}}}}));
}

TEST_F(ChatServiceTest, InvalidatingAThreadCancelsItsTurnEventAndActivityReadsOnly)
{
    const QJsonObject noTurns{{QStringLiteral("turns"), QJsonArray()}};
    const QJsonObject noEvents{{QStringLiteral("events"), QJsonArray()}, {QStringLiteral("next_after_sequence"), 0}};
    const QJsonObject noActivity{{QStringLiteral("events"), QJsonArray()}, {QStringLiteral("next_after_id"), 0}};
    // One gate for each read started below. Turns and events each have two on the same route, so
    // the order in which those reads arrive decides which gate holds which.
    const auto heldPage = pages().hold();
    const auto heldThreadTurns = activeTurns().hold();
    const auto heldAllTurns = activeTurns().hold();
    const auto heldEvents = events().hold();
    const auto heldOtherEvents = events().hold();
    const auto heldActivity = activity().hold();

    auto page = service->loadMessages(chatThread, 50, std::nullopt);
    auto threadTurns = service->loadActiveTurns(chatThread);
    // Needed before the read of all turns starts, as both use the same route; the events reads
    // below are kept in order the same way.
    ASSERT_TRUE(arrived(heldThreadTurns));
    auto allTurns = service->loadActiveTurns(std::nullopt);
    auto threadEvents = service->loadThreadEvents(chatThread, 3);
    ASSERT_TRUE(arrived(heldEvents));
    auto otherEvents = service->loadThreadEvents(QStringLiteral("t2"), 3);
    auto threadActivity = service->loadThreadActivity(chatThread, 4);
    for (const auto &gate : {heldPage, heldAllTurns, heldOtherEvents, heldActivity})
        ASSERT_TRUE(arrived(gate));

    // Cancels by thread and by kind. The page read of the same thread goes on, although a
    // successful post would have cancelled it.
    service->invalidateCaches(chatThread);
    // None of these three gates is released, so the reads end by cancellation and not by a reply.
    EXPECT_TRUE(test::endsCancelled(std::move(threadTurns)));
    EXPECT_TRUE(test::endsCancelled(std::move(threadEvents)));
    EXPECT_TRUE(test::endsCancelled(std::move(threadActivity)));

    // What survives is the page read, the turn read that names no thread, and the events of
    // another thread. Each still takes its reply from its own gate.
    heldPage->release(chatPage());
    heldAllTurns->release(fake::Reply::json(noTurns));
    heldOtherEvents->release(fake::Reply::json(noEvents));
    EXPECT_NO_THROW(test::runTask(std::move(page)));
    EXPECT_NO_THROW(test::runTask(std::move(allTurns)));
    EXPECT_NO_THROW(test::runTask(std::move(otherEvents)));
}

TEST_F(ChatServiceTest, TheTimelineReadsAskTheirEndpointsForTheSignedInUser)
{
    // The replies carry different positions, 12 and 34, so a value read from the wrong field or
    // endpoint would be noticed.
    activeTurns().always(fake::Reply::json(QJsonObject{{QStringLiteral("turns"), QJsonArray()}}));
    events().always(fake::Reply::json(
        QJsonObject{{QStringLiteral("events"), QJsonArray()}, {QStringLiteral("next_after_sequence"), 12}}));
    activity().always(fake::Reply::json(
        QJsonObject{{QStringLiteral("events"), QJsonArray()}, {QStringLiteral("next_after_id"), 34}}));

    // The space has to be escaped in the query.
    EXPECT_TRUE(test::runTask(service->loadActiveTurns(QStringLiteral("t 1"))).turns.isEmpty());
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/active?thread_id=t%201");
    // The slash must become %2F; left as it is, it would split the id into two path segments and
    // address another endpoint.
    EXPECT_EQ(test::runTask(service->loadThreadEvents(QStringLiteral("t/1"), 7)).nextAfterSequence, 12);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t%2F1/events?after_sequence=7");
    EXPECT_EQ(test::runTask(service->loadThreadActivity(chatThread, 9)).nextAfterId, 34);
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/activity?thread_id=t1&after_id=9");
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), "a2V5LWJ5dGVz");
}

TEST_F(ChatServiceTest, AllThreadsAndAnEmptyThreadIdAskAlikeButNeverJoin)
{
    const auto held = activeTurns().hold();
    activeTurns().always(fake::Reply::json(QJsonObject{{QStringLiteral("turns"), QJsonArray()}}));
    auto all = service->loadActiveTurns(std::nullopt);
    ASSERT_TRUE(arrived(held));
    // This finishes while the first read is still held, so it cannot have joined it. An empty id
    // and no id differ as keys, although neither puts a thread_id in the request.
    test::runTask(service->loadActiveTurns(QStringLiteral("")));
    EXPECT_EQ(activeTurns().calls(), 2);
    EXPECT_EQ(held->request().target, "/api/v1/turns/active");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/turns/active");
    held->release(fake::Reply::json(QJsonObject{{QStringLiteral("turns"), QJsonArray()}}));
    test::runTask(std::move(all));
}

TEST_F(ChatServiceTest, WithNobodySignedInTheCachedReadsFailAndSendNothing)
{
    signedIn = std::nullopt;
    // Wrapped in functions so that each read starts inside the loop, after the user has been
    // cleared. The whole thread read names a user itself and must fail all the same.
    const std::function<std::optional<APIError>()> reads[] = {
        [&] { return test::apiErrorOf(service->loadMessages(chatThread, 50, std::nullopt)); },
        [&] { return test::apiErrorOf(service->loadActiveTurns(std::nullopt)); },
        [&] { return test::apiErrorOf(service->loadThreadEvents(chatThread, 0)); },
        [&] { return test::apiErrorOf(service->loadThreadActivity(chatThread, 0)); },
        [&] { return test::apiErrorOf(service->loadAllMessages(chatThread, chatUser)); },
    };
    for (const auto &read : reads) {
        const std::optional<APIError> failure = read();
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->caseAs<apierror::NoAuthToken>());
        EXPECT_EQ(failure->message(), QStringLiteral("No authentication token available"));
    }
    // The failure comes before anything reaches the network.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ChatServiceTest, WritesAndTheSingleMessageReadGoOutOnlyAsTheUserWhoActed)
{
    signedIn = chatOtherUser; // switched after the person acted as chatUser
    TurnsAPI::StartTurnRequest start;
    start.threadId = chatThread;
    TurnsAPI::SteeredTurnRequest steer;
    steer.threadId = chatThread;
    // Each call names chatUser while another user is signed in. A token could be had, but it would
    // be the wrong person's, so the calls fail as if there were none.
    const std::function<std::optional<APIError>()> writes[] = {
        [&] { return test::apiErrorOf(service->loadMessage(QStringLiteral("m1"), chatUser)); },
        [&] {
            return test::apiErrorOf(
                service->postUserMessage(chatThread, QStringLiteral("hi"), std::nullopt, {}, chatUser));
        },
        [&] { return test::apiErrorOf(service->startTurn(start, std::nullopt, QUuid::createUuid(), chatUser)); },
        [&] { return test::apiErrorOf(service->startSteeredTurn(steer, std::nullopt, QUuid::createUuid(), chatUser)); },
    };
    for (const auto &write : writes) {
        const std::optional<APIError> failure = write();
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->caseAs<apierror::NoAuthToken>());
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ChatServiceTest, SealedMessagesAreOpenedAndUnmarkedOnesLeftAlone)
{
    const QString sealedHello = chatSealed(QStringLiteral("Hello 👋"));
    // The same sealed text comes marked as encrypted, unmarked, and marked as not encrypted, so
    // the mark alone decides whether it is opened. The last element has nothing but an id and does
    // not read as a message.
    pages().always(chatPage({chatMessageJson(QStringLiteral("m1"), sealedHello, true),
        chatMessageJson(QStringLiteral("m2"), sealedHello), chatMessageJson(QStringLiteral("m3"), sealedHello, false),
        QJsonObject{{QStringLiteral("id"), QStringLiteral("broken")}}}));

    const QList<ChatMessage> page = test::runTask(service->loadMessages(chatThread, 50, std::nullopt));
    ASSERT_EQ(page.size(), 3) << "an element that does not read is dropped";
    EXPECT_EQ(page[0].content, QStringLiteral("Hello 👋"));
    // Opening a message also turns its mark off, so it is not taken for sealed text later; the
    // fingerprint stays.
    EXPECT_EQ(page[0].isEncrypted, false);
    EXPECT_EQ(page[0].keyFingerprint, QStringLiteral("fp-1"));
    for (const ChatMessage &plain : {page[1], page[2]}) {
        EXPECT_EQ(plain.content, sealedHello) << plain.id.toStdString();
    }
    EXPECT_EQ(page[1].isEncrypted, std::nullopt);
    EXPECT_EQ(lookups, 1) << "only the marked message is opened";
}

TEST_F(ChatServiceTest, WithoutTheKeyReadsAndPostsKeepTheSealedMessageButTheWholeThreadReadFails)
{
    test::LogCapture notes("quorell.chat");
    // From here on each lookup reports that the key has not arrived yet.
    lookupOutcome = keylookup::MissingAwaitingSync{};
    const QString sealed = chatSealed(QStringLiteral("secret words"));
    const QJsonObject message = chatMessageJson(QStringLiteral("m1"), sealed, true);
    pages().always(chatPage({message}));
    singles().always(fake::Reply::json(message));
    posts().always(fake::Reply::json(message));

    // Kept means unchanged in both parts: the content is still the sealed text and the mark is
    // still set, so the message does not pass for plain text.
    const auto isKept = [&](const ChatMessage &kept) { return kept.content == sealed && kept.isEncrypted == true; };
    EXPECT_TRUE(isKept(test::runTask(service->loadMessages(chatThread, 50, std::nullopt)).value(0)));
    EXPECT_TRUE(isKept(test::runTask(service->loadMessage(QStringLiteral("m1"), chatUser))));
    EXPECT_TRUE(
        isKept(test::runTask(service->postUserMessage(chatThread, QStringLiteral("hi"), std::nullopt, {}, chatUser))));
    // Taken from the error itself, so the expected notes follow its wording.
    const QString why = EncryptionError(encryptionerror::SyncPending{}).message();
    // The notes come in the order of the three calls. The post adds no opening line and words its
    // failure differently from the reads.
    EXPECT_EQ(notes.lines(),
        (QStringList{QStringLiteral("💬 Loading messages for thread: t1"),
            QStringLiteral("⚠️ Failed to decrypt message m1: ") + why, QStringLiteral("✅ Loaded 1 messages"),
            QStringLiteral("💬 Loading message by id: m1"),
            QStringLiteral("⚠️ Failed to decrypt message m1: ") + why,
            QStringLiteral("⚠️ Failed to decrypt posted message m1: ") + why}));
    // The notes may name a message by id but must not carry its content, not even sealed.
    for (const QString &line : notes.lines())
        EXPECT_FALSE(line.contains(sealed));

    notes.clear();
    // Caught by hand, because what is expected here is an EncryptionError and not an APIError.
    try {
        test::runTask(service->loadAllMessages(chatThread, chatUser));
        ADD_FAILURE() << "the whole thread read succeeded";
    } catch (const EncryptionError &error) {
        EXPECT_TRUE(std::holds_alternative<encryptionerror::SyncPending>(error.errorCase()));
    }
    // The strict read reports its failure by throwing alone and leaves no note.
    EXPECT_TRUE(notes.lines().isEmpty());
}

TEST_F(ChatServiceTest, TheWholeThreadIsReadStrictlyAndOpened)
{
    pages().always(chatPage({chatMessageJson(QStringLiteral("m1"), chatSealed(QStringLiteral("one")), true),
        chatMessageJson(QStringLiteral("m2"), QStringLiteral("two"))}));
    const QList<ChatMessage> all = test::runTask(service->loadAllMessages(chatThread, chatUser));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].content, QStringLiteral("one"));
    EXPECT_EQ(all[1].content, QStringLiteral("two"));
    // The limit is 2^63 - 1, the largest qint64, so the thread is asked for in one request and not
    // page by page.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/threads/t1/messages?limit=9223372036854775807");

    // This replaces the standing reply above. loadMessages would drop the broken element and
    // return the other; here it fails the whole read, so that a caller never takes a partial
    // thread for a complete one.
    pages().always(chatPage({chatMessageJson(QStringLiteral("m1"), QStringLiteral("one")),
        QJsonObject{{QStringLiteral("id"), QStringLiteral("broken")}}}));
    const auto failure = test::apiErrorOf(service->loadAllMessages(chatThread, chatUser));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->caseAs<apierror::DecodingError>());
}

TEST_F(ChatServiceTest, TheWholeThreadReadBelongsToItsUserBeforeAndAfterOpening)
{
    // Two sealed messages are needed, so that there is a second one left to open when the first
    // lookup changes something.
    pages().always(chatPage({chatMessageJson(QStringLiteral("m1"), chatSealed(QStringLiteral("one")), true),
        chatMessageJson(QStringLiteral("m2"), chatSealed(QStringLiteral("two")), true)}));

    signedIn = chatOtherUser;
    // First the check before sending: the named user is not the one signed in, and no request goes
    // out.
    auto failure = test::apiErrorOf(service->loadAllMessages(chatThread, chatUser));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->caseAs<apierror::NoAuthToken>());
    EXPECT_TRUE(backend.requests().isEmpty());

    signedIn = chatUser;
    // Now the user signs out during the first lookup, after the page has come. The messages could
    // still be opened, but the result must not be handed over.
    onLookup = [this] { signedIn = std::nullopt; };
    failure = test::apiErrorOf(service->loadAllMessages(chatThread, chatUser));
    ASSERT_TRUE(failure) << "signed out while the messages were opened";
    EXPECT_TRUE(failure->caseAs<apierror::NoAuthToken>());

    signedIn = chatUser;
    // The part above has already counted lookups, so the count starts anew.
    lookups = 0;
    CancellationSource caller;
    // Cancels from inside the first lookup. With two sealed messages, a final count of 1 shows
    // that the second was not looked up.
    onLookup = [&caller] { caller.cancel(); };
    EXPECT_TRUE(test::endsCancelled(service->loadAllMessages(chatThread, chatUser, caller.token())));
    EXPECT_EQ(lookups, 1) << "stopped at the next message";
}

TEST_F(ChatServiceTest, TurnStartsSendTheRequestWithTraceAndTrimmedIdempotencyHeaders)
{
    turnStarts().always(fake::Reply::json(QJsonObject{{QStringLiteral("turn_id"), QStringLiteral("turn-1")},
        {QStringLiteral("thread_id"), chatThread}, {QStringLiteral("status"), QStringLiteral("queued")},
        {QStringLiteral("thread_unarchived"), true}}));
    // Given in upper case to show that the header carries the id in lower case and without braces.
    const QUuid trace = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    TurnsAPI::StartTurnRequest start;
    start.threadId = chatThread;
    start.message = QStringLiteral("go");

    const StartTurnResponse started =
        test::runTask(service->startTurn(start, QStringLiteral(" key-1 \n"), trace, chatUser));
    EXPECT_EQ(started.turnId, QStringLiteral("turn-1"));
    EXPECT_EQ(started.threadUnarchived, true);
    const fake::Request &sent = backend.requests().last();
    EXPECT_EQ(sent.header("X-Quorell-Trace-ID"), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // The surrounding spaces and the line break are trimmed off; a raw line break would not be
    // allowed in a header value.
    EXPECT_EQ(sent.header("Idempotency-Key"), "key-1");
    // Trace id and idempotency key travel in headers alone, so the body is just the request's own
    // JSON.
    EXPECT_EQ(chatBody(sent), start.toJson());

    TurnsAPI::SteeredTurnRequest steer;
    steer.threadId = chatThread;
    steer.steeredFromTurnId = QStringLiteral("turn-0");
    // A key that is blank after trimming counts as no key, so the header is left out rather than
    // sent empty.
    test::runTask(service->startSteeredTurn(steer, QStringLiteral(" \n\t"), trace, chatUser));
    EXPECT_FALSE(backend.requests().last().hasHeader("Idempotency-Key"));
    EXPECT_EQ(backend.requests().last().header("X-Quorell-Trace-ID"), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    EXPECT_EQ(chatBody(backend.requests().last()), steer.toJson());
}

TEST_F(ChatServiceTest, OnlyATurnStartTakesTheServersNestedErrorMessage)
{
    turnStarts().always(fake::Reply::json(
        QJsonObject{{QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("No agent")}}}},
        400));
    TurnsAPI::StartTurnRequest start;
    TurnsAPI::SteeredTurnRequest steer;
    // Both kinds of start get the same 400 reply, so a difference in the errors comes from how
    // each call reads it.
    const auto started = test::apiErrorOf(service->startTurn(start, std::nullopt, QUuid::createUuid(), chatUser));
    const auto steered =
        test::apiErrorOf(service->startSteeredTurn(steer, std::nullopt, QUuid::createUuid(), chatUser));
    ASSERT_TRUE(started && started->caseAs<apierror::HTTPError>());
    ASSERT_TRUE(steered && steered->caseAs<apierror::HTTPError>());
    // A plain start takes the text nested under detail.error; a steered one keeps the status error
    // but leaves its message empty.
    EXPECT_EQ(started->caseAs<apierror::HTTPError>()->message, QStringLiteral("No agent"));
    EXPECT_EQ(steered->caseAs<apierror::HTTPError>()->message, std::nullopt);
}

TEST_F(ChatServiceTest, AReadWhoseServiceIsGoneBeforeItsLoaderRunsIsCancelledAndSendsNothing)
{
    pages().always(chatPage());
    // No events are pumped between this call and the reset below, so the request has not gone out
    // when the service is destroyed.
    auto reading = service->loadMessages(chatThread, 50, std::nullopt);
    service.reset();
    EXPECT_TRUE(test::endsCancelled(std::move(reading)));
    // Gives work that is still queued a chance to run, so that a late request would be recorded
    // before the check below.
    test::pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
}
