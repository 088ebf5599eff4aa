#include "api/slack/SlackDraftsAPI.h"

#include "api/client/APIError.h"
#include "models/slack/SlackDraft.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

using SlackDraftsAPIWire = APIClientFixture;

} // namespace

TEST(SlackDraftsAPI, RequestBuilders)
{
    const EndpointPolicy list{.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true,
        .decodeMode = APIDecodeMode::strictArray};
    EndpointPolicy decide = list;
    decide.decodeMode = APIDecodeMode::strict;
    EXPECT_EQ(SlackDraftsAPI::pendingSlackDraftsSpec(),
        (APIRequestSpec{.path = u8("/slack/drafts"), .method = HTTPMethod::get, .policy = list}));
    EXPECT_EQ(SlackDraftsAPI::slackDraftDecisionSpec(u8("d/1 x"), true),
        (APIRequestSpec{.path = u8("/slack/drafts/d%2F1%20x/approve"), .method = HTTPMethod::post, .policy = decide}));
    EXPECT_EQ(SlackDraftsAPI::slackDraftDecisionSpec(u8("d1"), false).path, u8("/slack/drafts/d1/decline"));
    EXPECT_THROW(SlackDraftsAPI::slackDraftDecisionSpec(QString(), true), APIError);
}

TEST_F(SlackDraftsAPIWire, DraftsAreListedForTheirAccountAndDecidedWithoutABody)
{
    backend.on("GET", "/api/v1/slack/drafts")
        .always(fake::Reply::json(QJsonArray{object(R"({"id":"d1","wyrle_id":"w","channel_id":"C","channel_name":"g",)"
                                                    R"("created_at":"a","expires_at":"b"})")}));
    EXPECT_TRUE(apiErrorOf(SlackDraftsAPI::pendingSlackDrafts(u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const QList<SlackDraft> drafts = runTask(SlackDraftsAPI::pendingSlackDrafts(u8("uid-1"), *client));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("POST", "/api/v1/slack/drafts/{id}/approve")
        .always(fake::Reply::json(object(R"({"status":"sent","external_url":"https://slack.example/p1"})")));
    const SlackDraftResult result = runTask(client->request<SlackDraftResult>(
        SlackDraftsAPI::slackDraftDecisionSpec(u8("d1"), true), APIClient::RequestOptions::boundTo(u8("uid-1"))));
    EXPECT_EQ(result.status, u8("sent"));
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
}
