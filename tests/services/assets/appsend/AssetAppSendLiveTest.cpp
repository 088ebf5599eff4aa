// The send-to-app coordinator over the real client against the fake backend:
// what each binding puts on the wire (paths, keys, headers, bodies), which
// requests are bound to the sheet's account, and the signed-in user it reads.

#include "services/assets/appsend/AssetAppSendCoordinator.h"

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/NotionPageList.h"
#include "platform/crypto/SHA256Stream.h"
#include "services/assets/appsend/AssetAppExportsDidChange.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Each test scripts routes on the fake backend, runs the coordinator or its live dependencies to
// completion, then inspects the requests that arrived. Routes must be scripted before the call
// that needs them, and asset or binding adjusted before coordinatorFor().
class AssetAppSendLiveTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        bus.observe<AssetAppExportsDidChange>(&observer,
            [this](const AssetAppExportsDidChange &posted) { exportsChanged.append(posted.assetId); });
        // The slashes in the asset, account and wyrle ids check escaping: "a/1" must arrive as
        // "a%2F1" in a path, since a raw slash would split it into two segments.
        asset.id = u8("a/1");
        asset.title = u8("Launch plan");
        asset.isTextDocument = true;
        binding.connectedAccountId = u8("acc/1");
    }

    // The sheet's account is fixed to "uid-1" here.
    std::unique_ptr<AssetAppSendCoordinator> coordinatorFor(AssetSendDestination destination)
    {
        return std::make_unique<AssetAppSendCoordinator>(asset, destination, binding, u8("w/1"), u8("uid-1"),
            AssetAppSendCoordinator::live(*client, bus));
    }

    // The one request of that method and path.
    fake::Request received(QByteArrayView method, QByteArrayView path) const
    {
        const QList<fake::Request> matching = backend.requests(method, path);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. With no match, value(0) gives a default request, so the test goes on to report
        // failures instead of reading past the list.
        EXPECT_EQ(matching.size(), 1) << path.toByteArray().toStdString();
        return matching.value(0);
    }

    // A UUID without braces is 32 hex digits and 4 hyphens, hence 36; QUuid's default text form
    // adds braces and would give 38. Parsing alone would accept braces and upper case, so length
    // and case are checked separately.
    static void expectIdempotencyKey(const fake::Request &request)
    {
        const QByteArray key = request.header("Idempotency-Key");
        EXPECT_EQ(key.size(), 36);
        EXPECT_EQ(key, key.toLower());
        EXPECT_FALSE(QUuid::fromString(QLatin1StringView(key)).isNull());
    }

    NotificationBus bus;
    QObject observer;
    QStringList exportsChanged;
    Asset asset;
    WyrleAppBinding binding;
};

} // namespace

TEST_F(AssetAppSendLiveTest, ALoadAndASendToNotionGoOutAsTheBackendExpects)
{
    const QByteArray body = QByteArrayLiteral("# Launch\n");
    // Two files are listed but just the source may be used: a download of the thumbnail t1 would
    // break the single-request check below, and t1 must be missing from the sent files. The
    // checksum is computed from the body served, so the two stay in step if the text is edited.
    backend.on("GET", "/api/v1/assets/{id}/files")
        .always(fake::Reply::json(
            QJsonArray{QJsonObject{{u8("id"), u8("f1")}, {u8("asset_id"), u8("a/1")}, {u8("file_name"), u8("plan.md")},
                           {u8("role"), u8("source")}, {u8("checksum"), SHA256Stream::hexDigest(body)}},
                QJsonObject{{u8("id"), u8("t1")}, {u8("asset_id"), u8("a/1")}, {u8("file_name"), u8("t.png")},
                    {u8("role"), u8("thumbnail")}}}));
    backend.on("GET", "/api/v1/assets/{id}/download").always(fake::Reply::text(body, "text/markdown"));
    // The sole page offered becomes the parent page during the load, without the test choosing it.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/notion/pages")
        .always(fake::Reply::json(object(R"({"pages":[{"id":"P/1","title":"Roadmap"}],"more":false})")));
    backend.on("POST", "/api/v1/assets/{id}/app-sends")
        .always(fake::Reply::json(
            object(R"({"status":"sent","app":"notion","external_url":"https://notion.example/page-1"})")));
    const auto coordinator = coordinatorFor(AssetSendDestination::notion);

    runTask(coordinator->load());
    // Fatal, because the send checks below mean nothing unless the load got this far.
    ASSERT_EQ(coordinator->phase(), AssetAppSendCoordinator::Phase::ready());
    EXPECT_EQ(coordinator->parentPageId(), u8("P/1"));
    received("GET", "/api/v1/assets/a%2F1/files");
    EXPECT_EQ(received("GET", "/api/v1/assets/a%2F1/download").query(), "file_id=f1");
    const fake::Request pages = received("GET", "/api/v1/wyrles/w%2F1/connected-apps/notion/pages");
    // The empty query parameter is still sent, and the account id is escaped here as well.
    EXPECT_EQ(pages.query(), "expected_account_id=acc%2F1&query=");

    runTask(coordinator->send());
    EXPECT_EQ(coordinator->phase(), AssetAppSendCoordinator::Phase::sent(QUrl(u8("https://notion.example/page-1"))));
    // One post for one finished send; a second post would make the list longer and fail.
    EXPECT_EQ(exportsChanged, QStringList{u8("a/1")});
    const fake::Request appSend = received("POST", "/api/v1/assets/a%2F1/app-sends");
    expectIdempotencyKey(appSend);
    EXPECT_EQ(appSend.header("Authorization"), "Bearer id-token-1");
    // Unlike the Slack requests in the next test, a Notion send goes out without this header.
    EXPECT_FALSE(appSend.hasHeader("X-Wyrle-Key"));
    // Compared as parsed JSON, so member order and spacing don't matter, but a missing or extra
    // member fails. Inside the raw string \n is a JSON escape, which parses to the newline in the
    // body. The first literal stops inside the checksum's quotes so the digest can be spliced in.
    EXPECT_EQ(appSend.json().object(),
        object(R"({"app":"notion","title":"Launch plan","markdown":"# Launch\n",
        "files":[{"source_file_id":"f1","checksum":")"
            + SHA256Stream::hexDigest(body).toUtf8() + R"("}],
        "parent_page_id":"P/1","content_file_id":"f1","connected_account_id":"acc/1"})"));
}

TEST_F(AssetAppSendLiveTest, ASlackDraftIsMadeAndApprovedWithTheAccountKey)
{
    // With a non-text asset and no files, nothing needs downloading, so no download route is
    // scripted. The title alone becomes the message text.
    asset.isTextDocument = false;
    // A single channel is picked without the test choosing one, and shows up as channel_id "C1" in
    // the draft.
    binding.resourceConfig.channels = QList<WyrleAppResources::SlackChannel>{{.id = u8("C1"), .name = u8("general")}};
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray()));
    backend.on("POST", "/api/v1/assets/{id}/slack-drafts")
        .always(fake::Reply::json(object(R"({"draft_id":"d/1","status":"pending"})")));
    backend.on("POST", "/api/v1/slack/drafts/{id}/approve")
        .always(fake::Reply::json(object(R"({"status":"sent","external_url":"https://slack.example/p1"})")));
    const auto coordinator = coordinatorFor(AssetSendDestination::slack);

    runTask(coordinator->load());
    // One send() makes both requests: the draft's answer supplies "d/1", which then goes, escaped,
    // into the approval path.
    runTask(coordinator->send());
    EXPECT_EQ(coordinator->phase(), AssetAppSendCoordinator::Phase::sent(QUrl(u8("https://slack.example/p1"))));

    const fake::Request draft = received("POST", "/api/v1/assets/a%2F1/slack-drafts");
    expectIdempotencyKey(draft);
    EXPECT_EQ(draft.header("X-Wyrle-Key"), key.toUtf8());
    EXPECT_EQ(draft.json().object(),
        object(R"({"channel_id":"C1","text":"Launch plan","files":[],"connected_account_id":"acc/1"})"));
    // The draft id in the path says what to approve, so this request has neither a body nor an
    // idempotency key.
    const fake::Request approval = received("POST", "/api/v1/slack/drafts/d%2F1/approve");
    EXPECT_FALSE(approval.hasHeader("Idempotency-Key"));
    EXPECT_EQ(approval.header("X-Wyrle-Key"), key.toUtf8());
    EXPECT_EQ(approval.bodySize, 0);
}

TEST_F(AssetAppSendLiveTest, TheSendsAreBoundToTheSheetsAccountAndThePagesAreNot)
{
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/notion/pages")
        .always(fake::Reply::json(object(R"({"pages":[],"more":false})")));
    // Someone other than the sheet's "uid-1" is now signed in, so the calls below name an account
    // that doesn't match the session.
    signedIn = u8("uid-2");
    // The dependencies are called directly, so the refusals come from them and not from a check in
    // the coordinator.
    const AssetAppSendCoordinator::Dependencies live = AssetAppSendCoordinator::live(*client, bus);

    const auto sendRefused = apiErrorOf(
        live.send(u8("a/1"), AssetsAPI::AppSendRequest{}, QUuid::createUuid(), u8("uid-1"), CancellationToken()));
    ASSERT_TRUE(sendRefused);
    EXPECT_NE(sendRefused->caseAs<apierror::NoAuthToken>(), nullptr);
    const auto draftRefused = apiErrorOf(live.createSlackDraft(u8("a/1"), AssetsAPI::SlackDraftRequest{},
        QUuid::createUuid(), u8("uid-1"), CancellationToken()));
    ASSERT_TRUE(draftRefused);
    EXPECT_NE(draftRefused->caseAs<apierror::NoAuthToken>(), nullptr);
    const auto approvalRefused = apiErrorOf(live.approveSlackDraft(u8("d1"), u8("uid-1"), CancellationToken()));
    ASSERT_TRUE(approvalRefused);
    EXPECT_NE(approvalRefused->caseAs<apierror::NoAuthToken>(), nullptr);
    // Shows that the three refusals happened before anything was sent. It has to come before the
    // pages call, which does reach the backend.
    EXPECT_TRUE(backend.requests().isEmpty());

    // This call takes no account user id, so there is nothing to hold against the session, and it
    // goes out with the token of uid-2.
    runTask(live.loadNotionPages(u8("w1"), u8("acc"), CancellationToken()));
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-2") << "whoever is signed in";
}
