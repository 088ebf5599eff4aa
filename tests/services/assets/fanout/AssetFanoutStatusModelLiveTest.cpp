// The fan-out status model's live dependencies against the fake backend on
// loopback: the status read and the cancel bound to the account, and one
// agent's stop sent through the chat service as this device.

#include "services/assets/fanout/AssetFanoutStatusModel.h"

#include "services/account/AccountSession.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;

namespace {

// The model asks for this id and the reply carries it too, since a reply for another fan-out is
// rejected.
const QString kLiveFanoutId = QStringLiteral("f3000000-0000-4000-8000-00000000000a");

// Only the fan-out's status varies; the agent stays running with a turn, so it can be stopped.
// Approved goes with reviewed because the model refuses a reply where the two disagree. The slash
// in the turn id is there to test path encoding.
QJsonObject liveFanoutReply(const QString &status)
{
    AssetsAPI::FanoutChild child;
    child.roleId = QStringLiteral("r1");
    child.turnId = QStringLiteral("turn/1");
    child.status = QStringLiteral("running");
    AssetsAPI::FanoutResponse reply;
    reply.fanoutId = kLiveFanoutId;
    reply.sourceAssetId = QStringLiteral("asset-1");
    reply.sourceStatus = QStringLiteral("approved");
    reply.sourceReviewed = true;
    reply.targetThreadId = QStringLiteral("thread-1");
    reply.status = status;
    reply.children = {child};
    return reply.toJson();
}

class AssetFanoutStatusModelLiveTest : public LiveChatFixture
{
protected:
    void SetUp() override
    {
        // Must come first: the next statement dereferences the client and the chat service.
        LiveChatFixture::SetUp();
        model = std::make_unique<AssetFanoutStatusModel>(kLiveFanoutId, QStringLiteral("uid-1"),
            AssetFanoutStatusModel::Dependencies::live(*client, *chat, account->handle()));
    }

    // Declared before the model and therefore destroyed after it. The initializer runs before
    // SetUp(), so the handle can be taken there.
    std::unique_ptr<AccountSession> account = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
    std::unique_ptr<AssetFanoutStatusModel> model;
};

} // namespace

TEST_F(AssetFanoutStatusModelLiveTest, ReadsCancelsAndStopsOneAgent)
{
    // Answers each read with running, both the first refresh and the one that follows the agent's
    // stop.
    backend.on("GET", "/api/v1/asset-fanouts/{id}").always(fake::Reply::json(liveFanoutReply(u8("running"))));
    backend.on("POST", "/api/v1/asset-fanouts/{id}/cancel").always(fake::Reply::json(liveFanoutReply(u8("cancelled"))));
    backend.on("POST", "/api/v1/turns/{id}/cancel")
        .always(fake::Reply::json(object(
            R"({"turn_id":"turn/1","thread_id":"t1","user_id":"uid-1","version":2,"status":"cancelling","state":{}})")));

    runTask(model->refresh());
    ASSERT_TRUE(model->response());
    EXPECT_EQ(model->response()->status, u8("running"));
    EXPECT_EQ(backend.requests().last().method, "GET");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/asset-fanouts/" + kLiveFanoutId.toLatin1());

    // The agent comes from the decoded reply, so its turn id has travelled through JSON before it
    // reaches the request path.
    runTask(model->stopAgent(model->response()->children[0]));
    ASSERT_GE(backend.requests().size(), 3);
    // Stopping an agent sends the POST and then a status read, which leaves the POST second from
    // the end. With the first refresh that makes three requests, and the assertion above guards
    // the index.
    const fake::Request stop = backend.requests()[backend.requests().size() - 2];
    EXPECT_EQ(stop.method, "POST");
    // Unencoded, the slash in turn/1 would split the id into two path segments.
    EXPECT_EQ(stop.target, "/api/v1/turns/turn%2F1/cancel");
    EXPECT_EQ(QJsonDocument::fromJson(stop.body).object(), object(R"({"platform":"mac"})"));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/asset-fanouts/" + kLiveFanoutId.toLatin1())
        << "the status is read again after the stop";
    EXPECT_FALSE(model->isWorking());

    runTask(model->stopAll());
    // Unlike an agent's stop, no read follows: the cancel's own reply becomes the response.
    EXPECT_EQ(backend.requests().last().method, "POST");
    EXPECT_EQ(backend.requests().last().target, "/api/v1/asset-fanouts/" + kLiveFanoutId.toLatin1() + "/cancel");
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
    EXPECT_EQ(model->response()->status, u8("cancelled"));
}

TEST_F(AssetFanoutStatusModelLiveTest, AMissingFanoutAndAnEndedSession)
{
    // The server's detail text is not shown; a 404 gives the model's own wording.
    backend.on("GET", "/api/v1/asset-fanouts/{id}").always(fake::Reply::json(object(R"({"detail":"gone"})"), 404));
    runTask(model->refresh());
    EXPECT_TRUE(model->isUnavailable());
    EXPECT_EQ(model->errorMessage(), u8("This send is no longer available."));

    // The account's session ended: nothing goes out.
    const qsizetype sent = backend.requests().size();
    // The model holds only a handle, so it outlives the session and the refresh below still runs
    // to its end without sending a request.
    account.reset();
    runTask(model->refresh());
    EXPECT_EQ(backend.requests().size(), sent);
}
