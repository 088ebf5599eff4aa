/*
 * Checks how pending Slack drafts are listed and how one is approved or declined, first on the
 * built specs and then through the client against a fake backend. Listing and deciding share one
 * key rule: without the account key nothing is sent, even for the GET. The decision travels in the
 * path and the request has no body. Lists decode as a whole, so one unreadable draft fails the
 * call.
 */
#include "api/slack/SlackDraftsAPI.h"

#include "api/client/APIError.h"
#include "models/slack/SlackDraft.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>

using namespace quorell;
using namespace quorell::test;

namespace {

using SlackDraftsAPIWire = APIClientFixture;

} // namespace

TEST(SlackDraftsAPI, RequestBuilders)
{
    // The key is both included and required. Including it alone would let a read go out without it
    // when the lookup fails.
    const EndpointPolicy list{.requiresAuth = true,
        .includeEncryptionKey = true,
        .requiresEncryptionKey = true,
        .decodeMode = APIDecodeMode::strictArray};
    // Copied from the list policy so that the key rules stay the same; only the decode mode
    // differs, since a decision is answered with one object and not an array.
    EndpointPolicy decide = list;
    decide.decodeMode = APIDecodeMode::strict;
    EXPECT_EQ(SlackDraftsAPI::pendingSlackDraftsSpec(),
        (APIRequestSpec{.path = u8("/slack/drafts"), .method = HTTPMethod::get, .policy = list}));
    // The flag picks the last segment: true gives approve and false gives decline. The id "d/1 x"
    // stays a single segment, d%2F1%20x, so its slash cannot shift where that last segment falls.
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
    // The refused call runs first, while the request list is still empty, so the emptiness check
    // below proves that nothing was sent for uid-2.
    EXPECT_TRUE(apiErrorOf(SlackDraftsAPI::pendingSlackDrafts(u8("uid-2"), *client)));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const QList<SlackDraft> drafts = runTask(SlackDraftsAPI::pendingSlackDrafts(u8("uid-1"), *client));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    backend.on("POST", "/api/v1/slack/drafts/{id}/approve")
        .always(fake::Reply::json(object(R"({"status":"sent","external_url":"https://slack.example/p1"})")));
    // Goes through the client's generic request with the spec instead of decideSlackDraft, which
    // shows that the spec carries all the call needs. Binding the options to uid-1 ties the
    // request to that account, as the named calls do with their account argument.
    const SlackDraftResult result = runTask(client->request<SlackDraftResult>(
        SlackDraftsAPI::slackDraftDecisionSpec(u8("d1"), true), APIClient::RequestOptions::boundTo(u8("uid-1"))));
    EXPECT_EQ(result.status, u8("sent"));
    EXPECT_TRUE(backend.requests().last().body.isEmpty());
}

TEST_F(SlackDraftsAPIWire, ListsFailWholeAndNeitherCallGoesWithoutTheKey)
{
    backend.on("GET", "/api/v1/slack/drafts").always(fake::Reply::json(QJsonArray{}));
    EXPECT_TRUE(runTask(SlackDraftsAPI::pendingSlackDrafts(u8("uid-1"), *client)).isEmpty());
    // The first draft is complete and the second is not, so an empty or shortened list would show
    // up as a missing error.
    backend.on("GET", "/api/v1/slack/drafts")
        .always(fake::Reply::json(QJsonArray{object(R"({"id":"d1","wyrle_id":"w","channel_id":"C",)"
                                                    R"("channel_name":"g","created_at":"a","expires_at":"b"})"),
            object(R"({"id":"d2","wyrle_id":"w","channel_id":"C","channel_name":"g","created_at":"a"})")}));
    const std::optional<APIError> partly = apiErrorOf(SlackDraftsAPI::pendingSlackDrafts(u8("uid-1"), *client));
    EXPECT_TRUE(partly && partly->caseAs<apierror::DecodingError>()) << "one draft without expires_at fails all";

    backend.on("POST", "/api/v1/slack/drafts/{id}/decline")
        .always(fake::Reply::json(object(R"({"status":"declined"})")));
    EXPECT_EQ(runTask(SlackDraftsAPI::decideSlackDraft(u8("a/b c"), false, u8("uid-1"), *client)).status,
        u8("declined"));
    EXPECT_EQ(backend.requests().last().path(), "/api/v1/slack/drafts/a%2Fb%20c/decline");

    // Taken after the calls above, which did reach the backend; the two calls below must leave
    // this count unchanged.
    const qsizetype before = backend.requests().size();
    keyFailure = std::make_exception_ptr(KeyNotFound());
    // The list is a GET, yet it fails without the key because its policy requires it.
    const std::optional<APIError> list = apiErrorOf(SlackDraftsAPI::pendingSlackDrafts(u8("uid-1"), *client));
    const std::optional<APIError> decline =
        apiErrorOf(SlackDraftsAPI::decideSlackDraft(u8("d1"), false, u8("uid-1"), *client));
    EXPECT_TRUE(list && list->caseAs<apierror::EncryptionKeyUnavailable>());
    EXPECT_TRUE(decline && decline->caseAs<apierror::EncryptionKeyUnavailable>());
    EXPECT_EQ(backend.requests().size(), before);
}
