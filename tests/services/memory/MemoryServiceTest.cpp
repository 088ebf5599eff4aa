/*
 * Checks how MemoryService creates, edits, searches and deletes entries over HTTP, which analytics
 * event a creation leaves, and what happens when the account changes during a call. The first
 * fixture joins the service to a fake backend, a session for one account and a recording analytics
 * client; its tests set the replies by hand and read back the recorded request. The second fixture
 * adds the demo backend on top, so that a later search can show the effect of an earlier save or
 * deletion.
 */
#include "services/memory/MemoryService.h"

#include "api/client/APIError.h"
#include "services/account/AccountSession.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::object;
using test::u8;

// The same entry answers every creation and edit in the hand-set tests, whatever was sent. What
// the service sent is therefore checked on the request body and not on the returned entry.
const QByteArray memoryServiceEntryJson =
    R"({"id":"m1","scope":"wyrle","content":"Ship on Fridays","pinned":false,"approved":true,"created_at":"2026-01-01T00:00:00Z"})";

class MemoryServiceTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        service = std::make_unique<MemoryService>(
            MemoryService::Dependencies{.api = *client, .session = session, .analytics = analytics.service});
    }

    // Returns the route so that each test can choose its own reply, or replace it halfway.
    fake::Route &creations() { return backend.on("POST", "/api/v1/memory"); }
    QJsonObject lastBody() const { return object(backend.requests().last().body); }

    // The service is tied to this account, while signedIn says who is signed in at the client; a
    // test makes the two differ by changing signedIn.
    AccountSession session{u8("uid-1")};
    test::RecordedAnalytics analytics{clock};
    test::RecordingAnalyticsClient &analyticsClient = analytics.client;
    std::unique_ptr<MemoryService> service;
};

TEST_F(MemoryServiceTest, AnEntryIsCreatedInItsScopeAndCountedInCharacters)
{
    creations().always(fake::Reply::json(object(memoryServiceEntryJson)));

    // Five characters, the é written as e and a combining accent.
    const QString content = u8("cafe\u0301!");
    EXPECT_EQ(test::runTask(service->createMemory(std::nullopt, content, std::nullopt)).id, u8("m1"));
    // With no wyrle the scope is "user". The whole body is compared, so a wyrle_id or tags key
    // sent as null would fail.
    EXPECT_EQ(lastBody(), (QJsonObject{{u8("scope"), u8("user")}, {u8("content"), content}, {u8("is_pinned"), false}}));
    // The event is delivered later than the reply, so the event loop has to run until it appears.
    ASSERT_TRUE(test::pumpUntil([&] { return !analyticsClient.named(u8("memory_create")).isEmpty(); }));
    // The string holds six UTF-16 units, c, a, f, e, the accent and the exclamation mark, but the
    // event must count five.
    EXPECT_EQ(analyticsClient.last(u8("memory_create"))[u8("content_length")], AnalyticsValue(qint64(5)));

    test::runTask(service->createMemory(u8("w1"), u8("x"), QStringList{u8("Plans")}));
    EXPECT_EQ(lastBody(),
        object(R"({"wyrle_id":"w1","scope":"wyrle","content":"x","tags":["Plans"],"is_pinned":false})"));
}

TEST_F(MemoryServiceTest, AFailedCreationCountsNothing)
{
    creations().always(fake::Reply::json(QJsonObject{{u8("detail"), u8("nope")}}, 500));
    EXPECT_TRUE(test::apiErrorOf(service->createMemory(std::nullopt, u8("x"), std::nullopt)));
    // A later creation's event proves the queue ran past where a failed one's would be.
    creations().always(fake::Reply::json(object(memoryServiceEntryJson)));
    test::runTask(service->createMemory(std::nullopt, u8("xy"), std::nullopt));
    ASSERT_TRUE(test::pumpUntil([&] { return !analyticsClient.named(u8("memory_create")).isEmpty(); }));
    // Exactly one event, with length 2 for "xy"; an event from the failed creation would have had
    // length 1.
    ASSERT_EQ(analyticsClient.named(u8("memory_create")).size(), 1);
    EXPECT_EQ(analyticsClient.last(u8("memory_create"))[u8("content_length")], AnalyticsValue(qint64(2)));
}

TEST_F(MemoryServiceTest, AnEntryIsSavedWithItsTitleOnlyWhenGiven)
{
    backend.on("PATCH", "/api/v1/memory/{id}").always(fake::Reply::json(object(memoryServiceEntryJson)));
    // Without a title the key is left out of the body altogether, so the request says nothing
    // about the title.
    test::runTask(service->updateMemory(u8("m/1"), std::nullopt, u8("New text")));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/m%2F1");
    EXPECT_EQ(lastBody(), object(R"({"content":"New text"})"));
    test::runTask(service->updateMemory(u8("m1"), u8("Title"), u8("New text")));
    EXPECT_EQ(lastBody(), object(R"({"title":"Title","content":"New text"})"));
}

TEST_F(MemoryServiceTest, ASearchGivesThePageReceivedAndADeletionTakesAnEmptyReply)
{
    // The reply reports 40 entries in total but carries one, and the search must return just that
    // one.
    backend.on("GET", "/api/v1/memory/search")
        .always(fake::Reply::json(object("{\"chunks\":[" + memoryServiceEntryJson + "],\"total_count\":40}")));
    const QList<Memory> page = test::runTask(service->search(std::nullopt, 1, 0));
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page.first().content, u8("Ship on Fridays"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/memory/search?limit=1&offset=0");

    backend.on("DELETE", "/api/v1/memory/{id}").always(fake::Reply::empty(204));
    test::runTask(service->deleteMemory(u8("m1")));
    EXPECT_EQ(backend.requests().last().method, "DELETE");
}

TEST_F(MemoryServiceTest, AChangeStartedForOneAccountIsRefusedOnceAnotherSignsIn)
{
    auto &updates = backend.on("PATCH", "/api/v1/memory/{id}");
    // Holding the reply keeps the edit open, so the account can change between the request and its
    // answer.
    const auto held = updates.hold();
    auto update = service->updateMemory(u8("m1"), std::nullopt, u8("x"));
    // Waits until the request has reached the backend; changing the account sooner could stop the
    // edit before it was sent.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    signedIn = u8("uid-2");
    // The reply itself is a success, so the refusal can only come from the change of account.
    held->release(fake::Reply::json(object(memoryServiceEntryJson)));
    const std::optional<APIError> refused = test::apiErrorOf(std::move(update));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);

    signedIn.reset();
    const std::optional<APIError> signedOut = test::apiErrorOf(service->search(std::nullopt, 10, 0));
    ASSERT_TRUE(signedOut);
    EXPECT_NE(signedOut->caseAs<apierror::NoAuthToken>(), nullptr);
    // The one request is the edit; the signed-out search was refused before anything was sent.
    EXPECT_EQ(backend.requests().size(), 1);
}

} // namespace
} // namespace quorell

namespace quorell {
namespace {

class MemoryServiceDemoTest : public MemoryServiceTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it builds the service, and the demo routes and user
        // are then added to the same backend.
        MemoryServiceTest::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }
};

TEST_F(MemoryServiceDemoTest, ADemoPageIsSavedAndReadBack)
{
    const QString personal = fake::fixture(u8("demo/wyrles.json"))[0][u8("id")].toString();
    const QList<Memory> pages = test::runTask(service->search(personal, 50, 0));
    // Fatal on purpose, since first() must not be called on an empty list.
    ASSERT_FALSE(pages.isEmpty());
    const Memory saved = test::runTask(service->updateMemory(pages.first().id, std::nullopt, u8("Plan on Tuesdays.")));
    EXPECT_EQ(saved.content, u8("Plan on Tuesdays."));
    EXPECT_EQ(saved.title, pages.first().title) << "a page's own title stays";
    // A second search shows that the edit was stored and not just echoed in the reply.
    EXPECT_EQ(test::runTask(service->search(personal, 50, 0)).first().content, u8("Plan on Tuesdays."));

    const Memory created = test::runTask(service->createMemory(std::nullopt, u8("Likes tea."), std::nullopt));
    EXPECT_EQ(created.scope, MemoryScope::user);
    test::runTask(service->deleteMemory(created.id));
    // Searches without a wyrle, as the entry was created without one, and expects its id to be
    // gone.
    for (const Memory &own : test::runTask(service->search(std::nullopt, 50, 0)))
        EXPECT_NE(own.id, created.id);
}

} // namespace
} // namespace quorell
