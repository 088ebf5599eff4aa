/*
 * Checks the connected-apps endpoints at three levels: the request specs as built, the decoding of
 * start replies with the pages they may open, and whole calls against a fake backend. The wire
 * tests register a reply on a route, run the call through the fixture's client, then look at the
 * recorded request as well as the decoded result. Routes are registered again within a test to
 * change the reply, so the order of registration and call matters. Decoding is strict throughout,
 * apart from the disconnect, which may come back with no body.
 */
#include "api/connectedapps/ConnectedAppsAPI.h"

#include "api/client/APIError.h"
#include "api/client/EmptyResponse.h"
#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/notify/NotificationBus.h"
#include "models/connectedapps/ConnectedApp.h"
#include "models/connectedapps/GooglePickerFile.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// A complete account that the wire tests copy and alter by one key. The empty scopes list has to
// be present, since an account without that key fails to decode.
const QJsonObject kSlackAccount{{QStringLiteral("id"), QStringLiteral("acc-1")},
    {QStringLiteral("provider"), QStringLiteral("slack")}, {QStringLiteral("display_name"), QStringLiteral("Acme")},
    {QStringLiteral("status"), QStringLiteral("connected")}, {QStringLiteral("scopes"), QJsonArray()}};

// Reads the newest request, so at least one must have been recorded. A body that is missing or is
// not a JSON object reads as an empty object.
QJsonObject sentBody(const fake::FakeBackend &backend)
{
    return QJsonDocument::fromJson(backend.requests().last().body).object();
}

// A call that succeeded leaves no error and gives false here, so a true result proves both that it
// failed and that decoding was the cause.
bool isDecodingError(const std::optional<APIError> &error)
{
    return error && error->caseAs<apierror::DecodingError>();
}

using ConnectedAppsAPIWire = APIClientFixture;

// Checked while compiling: a change that stops either type from meeting the Notification concept
// breaks the build, not a test run.
static_assert(Notification<ConnectedAppsDidChange> && Notification<WyrleConnectedAppsDidChange>);

} // namespace

TEST(ConnectedAppsAPI, RequestBuilders)
{
    const std::optional<QString> none;
    // The specs below all need a signed-in user and differ in the decode mode alone.
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    // An absent optional adds no query parameter. Ids are escaped because a raw "a&b=c" would be
    // split into a second parameter, while "a%26b%3Dc" stays one value. The expected text also
    // fixes the order, with wyrle_id ahead of expected_account_id.
    expectSpecCases({
        {ConnectedAppsAPI::oauthStartSpec(u8("figma"), none, none), "/connected-apps/figma/start", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {ConnectedAppsAPI::oauthStartSpec(u8("slack"), none, u8("a&b=c")),
            "/connected-apps/slack/start?expected_account_id=a%26b%3Dc", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {ConnectedAppsAPI::oauthStartSpec(u8("slack"), u8("w 1"), none), "/connected-apps/slack/start?wyrle_id=w%201",
            HTTPMethod::post, policy(APIDecodeMode::strict)},
        {ConnectedAppsAPI::oauthStartSpec(u8("google_drive"), u8("w/1"), u8("acc?1")),
            "/connected-apps/google_drive/start?wyrle_id=w%2F1&expected_account_id=acc%3F1", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {ConnectedAppsAPI::oauthStartSpec(u8("a/b"), u8("wyrle-\u00E9"), none),
            "/connected-apps/a%2Fb/start?wyrle_id=wyrle-\u00E9", HTTPMethod::post, policy(APIDecodeMode::strict)},
        {ConnectedAppsAPI::disconnectSpec(u8("acc/1 #")), "/connected-apps/acc%2F1%20%23", HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody)},
        {ConnectedAppsAPI::pickerStartSpec(u8("acc&1"), u8("w=1")),
            "/connected-apps/google_drive/picker/start?account_id=acc%261&wyrle_id=w%3D1", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {ConnectedAppsAPI::pickerResultSpec(), "/connected-apps/google_drive/picker/result", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
    });
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(ConnectedAppsAPI::disconnectSpec(u8("..")), APIError);
    // An empty provider would leave "/connected-apps//start", so building the spec throws before
    // there is anything to send.
    EXPECT_THROW(ConnectedAppsAPI::oauthStartSpec(QString(), none, none), APIError);

    // An empty state is still written out, not dropped as if it were absent.
    EXPECT_EQ(
        (ConnectedAppsAPI::PickerResultRequest{.accountId = u8("a"), .state = u8(""), .resultState = u8("r")}.toJson()),
        object(R"({"account_id":"a","state":"","result_state":"r"})"));
}

TEST(ConnectedAppsAPI, StartRepliesAndTheirPages)
{
    // The OAuth reply may leave out its state but not its URL. The picker reply needs both, and a
    // null state counts as missing.
    const auto oauth = json::decode<ConnectedAppsAPI::OAuthStartResponse>(R"({"authorization_url":"https://x.io/a"})");
    EXPECT_EQ(oauth.state, std::nullopt);
    EXPECT_FALSE(reads<ConnectedAppsAPI::OAuthStartResponse>(R"({"state":"s"})"));
    EXPECT_FALSE(reads<ConnectedAppsAPI::PickerStartResponse>(R"({"authorization_url":"https://x.io"})"));
    EXPECT_FALSE(reads<ConnectedAppsAPI::PickerStartResponse>(R"({"authorization_url":"https://x.io","state":null})"));

    // OAuth opens any https page that has a host, while the picker also needs the host it is
    // given. That host is compared whole and without regard to case, so a longer host that merely
    // begins with it is turned down. An "@" after the first path slash belongs to the path and
    // does not change the host.
    const struct
    {
        const char *url;
        bool oauthOpens;
        bool pickerOpens;
    } cases[] = {
        {"https://slack.com/oauth/v2/authorize?client_id=1&state=s", true, false},
        {"HTTPS://Accounts.Google.com/o/oauth2/auth?x=1", true, true},
        {"https://accounts.google.com/o/oauth2/auth", true, true},
        {"https://accounts.google.com.evil.io/o", true, false},
        {"https://evil.io/@accounts.google.com", true, false},
        {"http://accounts.google.com/o", false, false},
        {"file:///etc/passwd", false, false},
        {"quorell://google-picker?state=s", false, false},
        {"javascript:alert(1)", false, false},
        {"https:///no-host", false, false},
        {"not a url", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const ConnectedAppsAPI::OAuthStartResponse o{.authorizationUrl = u8(c.url)};
        const ConnectedAppsAPI::PickerStartResponse p{.authorizationUrl = u8(c.url), .state = u8("s")};
        EXPECT_EQ(o.authorizationPage().has_value(), c.oauthOpens);
        EXPECT_EQ(p.authorizationPage(QStringLiteral("accounts.google.com")).has_value(), c.pickerOpens);
        // Rows that open no page have no value to look into, so the scheme is read just for the
        // others. "HTTPS" in the input must come out as "https".
        if (c.oauthOpens) {
            EXPECT_EQ(o.authorizationPage()->scheme(), u8("https"));
        }
    }
}

TEST_F(ConnectedAppsAPIWire, ListsAccountsStrictlyInTheServersOrder)
{
    // Sent with acc-2 ahead of acc-1, so a client that sorted by id would fail the order checks
    // below.
    QJsonObject second = kSlackAccount;
    second.insert(u8("id"), u8("acc-2"));
    backend.on("GET", "/api/v1/connected-apps").always(fake::Reply::json(QJsonArray{second, kSlackAccount}));
    const QList<ConnectedApp> accounts = runTask(ConnectedAppsAPI::listAccounts(*client));
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts.at(0).id, u8("acc-2"));
    EXPECT_EQ(accounts.at(1).id, u8("acc-1"));
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    // Listing accounts uses the bearer token alone: the key header is absent, and the client did
    // not even ask for a key.
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    EXPECT_TRUE(keyAsked.isEmpty());

    // The broken account comes second, after one that decodes, so returning the accounts read so
    // far would be caught.
    QJsonObject broken = kSlackAccount;
    broken.remove(u8("scopes"));
    // Registering the same route again replaces its reply, which lets one test go through several
    // answers.
    backend.on("GET", "/api/v1/connected-apps").always(fake::Reply::json(QJsonArray{kSlackAccount, broken}));
    EXPECT_TRUE(isDecodingError(apiErrorOf(ConnectedAppsAPI::listAccounts(*client)))) << "one bad account fails all";
    backend.on("GET", "/api/v1/connected-apps").always(fake::Reply::json(kSlackAccount));
    EXPECT_TRUE(isDecodingError(apiErrorOf(ConnectedAppsAPI::listAccounts(*client)))) << "an object is no list";
}

TEST_F(ConnectedAppsAPIWire, WritesCarryTheirBodiesAndNoKey)
{
    backend.on("POST", "/api/v1/connected-apps/figma/token").always(fake::Reply::json(kSlackAccount));
    const ConnectedApp connected =
        runTask(ConnectedAppsAPI::submitFigmaToken(u8("figd_secret"), std::nullopt, std::nullopt, *client));
    EXPECT_EQ(connected.id, u8("acc-1"));
    // The absent wyrle and account ids are left out of the body, not sent as null; the next call
    // gives both and they appear.
    EXPECT_EQ(sentBody(backend), object(R"({"token":"figd_secret"})"));
    runTask(ConnectedAppsAPI::submitFigmaToken(u8("t"), u8("w1"), u8("acc-9"), *client));
    EXPECT_EQ(sentBody(backend), object(R"({"token":"t","wyrle_id":"w1","expected_account_id":"acc-9"})"));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    EXPECT_FALSE(backend.requests().last().header("X-Request-Id").isEmpty());

    // The reply says off although the call asks for on, so the result can have come from the
    // server alone.
    backend.on("PUT", "/api/v1/connected-apps/{id}/slack/task-reminders")
        .always(fake::Reply::json(object(R"({"on":false})")));
    EXPECT_FALSE(runTask(ConnectedAppsAPI::setSlackTaskReminders(u8("acc/1"), true, *client)))
        << "the server's value wins";
    // The slash in "acc/1" is sent as %2F and so stays inside the one segment that {id} matches.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/connected-apps/acc%2F1/slack/task-reminders");
    EXPECT_EQ(sentBody(backend), object(R"({"on":true})"));
    // A reply without "on" is an error; the call does not fall back to the value it asked for.
    backend.on("PUT", "/api/v1/connected-apps/{id}/slack/task-reminders").always(fake::Reply::json(object("{}")));
    EXPECT_TRUE(isDecodingError(apiErrorOf(ConnectedAppsAPI::setSlackTaskReminders(u8("acc"), true, *client))));

    // A 204 has no body, which the strict mode would refuse; this spec's allowEmptyBody mode lets
    // the call finish.
    backend.on("DELETE", "/api/v1/connected-apps/{id}").always(fake::Reply::empty(204));
    runTask(client->request<EmptyResponse>(ConnectedAppsAPI::disconnectSpec(u8("acc-\u00E9"))));
    // The é goes out as its two UTF-8 bytes, C3 and A9, each escaped.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/connected-apps/acc-%C3%A9");
    EXPECT_TRUE(backend.requests().last().body.isEmpty());

    backend.on("POST", "/api/v1/connected-apps/{app}/start").always(fake::Reply::empty(200));
    EXPECT_TRUE(isDecodingError(apiErrorOf(client->request<ConnectedAppsAPI::OAuthStartResponse>(
        ConnectedAppsAPI::oauthStartSpec(u8("slack"), std::nullopt, std::nullopt)))))
        << "only the disconnect takes an empty body";
}

TEST_F(ConnectedAppsAPIWire, PickerCallsAreBoundToTheirUser)
{
    backend.on("POST", "/api/v1/connected-apps/google_drive/picker/start")
        .always(fake::Reply::json(object(R"({"authorization_url":"https://accounts.google.com/x","state":"s1"})")));
    // The signed-in user is uid-1, so a request bound to uid-2 must fail inside the client. This
    // comes first in the test because the next check needs a backend that has recorded nothing.
    EXPECT_TRUE(apiErrorOf(client->request<ConnectedAppsAPI::PickerStartResponse>(
        ConnectedAppsAPI::pickerStartSpec(u8("acc-1"), u8("w1")), APIClient::RequestOptions::boundTo(u8("uid-2")))));
    EXPECT_TRUE(backend.requests().isEmpty()) << "never sent for another account";
    const auto started = runTask(client->request<ConnectedAppsAPI::PickerStartResponse>(
        ConnectedAppsAPI::pickerStartSpec(u8("acc 1"), u8("w1")), APIClient::RequestOptions::boundTo(u8("uid-1"))));
    EXPECT_EQ(started.state, u8("s1"));
    EXPECT_EQ(sent().target, "/api/v1/connected-apps/google_drive/picker/start?account_id=acc%201&wyrle_id=w1");
    // Both ids travel in the query, so this POST has no body.
    EXPECT_TRUE(sent().body.isEmpty());

    // Shared by the two result calls below, so the reply is the one thing that differs between
    // them.
    const ConnectedAppsAPI::PickerResultRequest request{.accountId = u8("acc-1"),
        .state = u8("s1"),
        .resultState = u8("r1")};
    backend.on("POST", "/api/v1/connected-apps/google_drive/picker/result")
        .always(
            fake::Reply::json(object(R"({"account_id":"acc-1","files":[{"id":"f1","name":"Plan","mimeType":"m"}]})")));
    const auto result = runTask(client->request<ConnectedAppsAPI::PickerResultResponse>(
        ConnectedAppsAPI::pickerResultSpec(), request, APIClient::RequestOptions::boundTo(u8("uid-1"))));
    EXPECT_EQ(result.files, (QList<GooglePickerFile>{{.id = u8("f1"), .name = u8("Plan"), .mimeType = u8("m")}}));
    EXPECT_EQ(sentBody(backend), object(R"({"account_id":"acc-1","state":"s1","result_state":"r1"})"));

    // The same file without its mimeType: one incomplete file fails the whole result, as one bad
    // account fails the list.
    backend.on("POST", "/api/v1/connected-apps/google_drive/picker/result")
        .always(fake::Reply::json(object(R"({"account_id":"acc-1","files":[{"id":"f1","name":"Plan"}]})")));
    EXPECT_TRUE(isDecodingError(apiErrorOf(client->request<ConnectedAppsAPI::PickerResultResponse>(
        ConnectedAppsAPI::pickerResultSpec(), request, APIClient::RequestOptions::boundTo(u8("uid-1"))))));
}
