/*
 * Checks the requests that fill the resource choosers for GitHub, Linear, Slack, Notion and Figma,
 * and how a resolved Figma link joins a wyrle's resources. Builders and body types are compared as
 * plain values first, and the list joining is tested without a client. The wire tests then set a
 * reply on a fake route and run either a spec through the client or the function that wraps it.
 * Along the way they check that an incomplete list is an error and not a shorter result.
 */
#include "api/wyrles/WyrleResourcePickersAPI.h"

#include "api/client/APIError.h"
#include "models/workspace/NotionDatabaseChoice.h"
#include "models/workspace/NotionPageList.h"
#include "models/workspace/SlackChannelList.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

using WyrleResourcePickersAPIWire = APIClientFixture;

} // namespace

TEST(WyrleResourcePickersAPI, RequestBuilders)
{
    namespace api = WyrleConnectedAppsAPI;
    // The key is left out of the policy, so none of these specs asks for it; the GitHub read
    // further down checks that the header is absent.
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    // Query values are escaped as well as path segments. In "a&b=c" a raw ampersand would end the
    // value and start another parameter, so it goes out as a%26b%3Dc. A plus is escaped too,
    // because many servers read a bare one as a space. An empty Notion search still sends "query="
    // instead of dropping the parameter, and the accented letter stays unescaped in the spec's
    // path.
    expectSpecCases({
        {api::githubRepositoriesSpec(u8("w/1")), "/wyrles/w%2F1/connected-apps/github/repositories", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {api::linearTeamsSpec(u8("w1"), u8("acc 1")),
            "/wyrles/w1/connected-apps/linear/teams?expected_account_id=acc%201", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {api::slackChannelsSpec(u8("w1"), u8("a&b=c")),
            "/wyrles/w1/connected-apps/slack/channels?expected_account_id=a%26b%3Dc", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
        {api::notionPagesSpec(u8("w1"), u8("acc"), u8("Q3 plan")),
            "/wyrles/w1/connected-apps/notion/pages?expected_account_id=acc&query=Q3%20plan", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
        {api::notionPagesSpec(u8("w1"), u8("acc"), u8("")),
            "/wyrles/w1/connected-apps/notion/pages?expected_account_id=acc&query=", HTTPMethod::get,
            policy(APIDecodeMode::strict)},
        {api::notionDatabasesSpec(u8("w1"), u8("?/#+"), u8("caf\u00E9 & co")),
            "/wyrles/w1/connected-apps/notion/databases?expected_account_id=%3F%2F%23%2B&query=caf\u00E9%20%26%20co",
            HTTPMethod::get, policy(APIDecodeMode::strictArray)},
        {api::resolveFigmaLinkSpec(u8("w 1")), "/wyrles/w%201/connected-apps/figma/resolve", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
    });
    // Two dots would be read as a step up in the path, so building the spec throws.
    EXPECT_THROW(api::githubRepositoriesSpec(u8("..")), APIError);

    // An empty link is written as an empty string and not left out.
    EXPECT_EQ((api::FigmaLinkBody{.expectedAccountId = u8("acc"), .link = u8("")}.toJson()),
        object(R"({"expected_account_id":"acc","link":""})"));
    // The reply's extra team member does not disturb the decode; the choice takes its kind, id and
    // name.
    EXPECT_EQ(json::decode<api::FigmaLinkChoice>(R"({"kind":"folder","id":"9","name":"Brand","team":"t"})"),
        (api::FigmaLinkChoice{.kind = u8("folder"), .id = u8("9"), .name = u8("Brand")}));
    // The kind decides which list a choice joins, so a reply without it is refused instead of
    // being given a default.
    EXPECT_FALSE(reads<api::FigmaLinkChoice>(R"({"id":"9","name":"Brand"})"));
}

TEST(WyrleResourcePickersAPI, AFigmaChoiceJoinsItsListOnceAtTheEnd)
{
    using WyrleConnectedAppsAPI::addingFigmaLinkChoice;
    using WyrleConnectedAppsAPI::FigmaLinkChoice;
    // The files stay absent and the folders start with f1, so the steps below meet both a missing
    // list and a filled one.
    WyrleAppResources resources;
    resources.folders = QList<WyrleAppResources::FigmaFolder>{{.id = u8("f1"), .name = u8("Project")}};

    // Absent lists count as empty; a project goes to the folders, anything else to the files.
    resources = addingFigmaLinkChoice(resources, FigmaLinkChoice{.kind = u8("file"), .id = u8("a"), .name = u8("A")});
    // The kind is compared by case: "Folder" is not "folder", so b lands in the files.
    resources = addingFigmaLinkChoice(resources, FigmaLinkChoice{.kind = u8("Folder"), .id = u8("b"), .name = u8("B")});
    // f1 is already in the folders, so nothing is added, and the entry keeps its name Project
    // instead of becoming Again.
    resources =
        addingFigmaLinkChoice(resources, FigmaLinkChoice{.kind = u8("folder"), .id = u8("f1"), .name = u8("Again")});
    // A new id goes to the end, after f1, so the existing order is kept.
    resources =
        addingFigmaLinkChoice(resources, FigmaLinkChoice{.kind = u8("folder"), .id = u8("f2"), .name = u8("Two")});

    EXPECT_EQ(resources.files,
        (QList<WyrleAppResources::DriveFile>{{.id = u8("a"), .name = u8("A")}, {.id = u8("b"), .name = u8("B")}}));
    EXPECT_EQ(resources.folders,
        (QList<WyrleAppResources::FigmaFolder>{{.id = u8("f1"), .name = u8("Project")},
            {.id = u8("f2"), .name = u8("Two")}}));
}

TEST_F(WyrleResourcePickersAPIWire, ListsDecodeWholeOrFail)
{
    namespace api = WyrleConnectedAppsAPI;
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/github/repositories")
        .always(fake::Reply::json(QJsonArray{u8("acme/web"), u8("acme/api")}));
    EXPECT_EQ(runTask(client->requestArray<QString>(api::githubRepositoriesSpec(u8("w1")))),
        (QList<QString>{u8("acme/web"), u8("acme/api")}));
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w1/connected-apps/github/repositories");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    // Setting the same route again replaces its earlier reply, so the next read gets the array
    // with the number in it.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/github/repositories")
        .always(fake::Reply::json(QJsonArray{u8("acme/web"), 7}));
    // The 7 is not a string. Returning just acme/web would let the caller take a shortened list
    // for the whole one.
    const auto badRepo = apiErrorOf(client->requestArray<QString>(api::githubRepositoriesSpec(u8("w1"))));
    EXPECT_TRUE(badRepo && badRepo->caseAs<apierror::DecodingError>()) << "one bad element fails the list";

    // A strict array read does not look inside an object for its list, so even a well-formed
    // wrapper is a decoding error.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/notion/databases")
        .always(fake::Reply::json(object(R"({"databases":[]})")));
    const auto notArray =
        apiErrorOf(client->requestArray<NotionDatabaseChoice>(api::notionDatabasesSpec(u8("w1"), u8("a"), u8("q"))));
    EXPECT_TRUE(notArray && notArray->caseAs<apierror::DecodingError>());

    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/notion/pages")
        .always(fake::Reply::json(object(R"({"pages":[{"id":"p1","title":"Roadmap"}],"more":true})")));
    // Both values go into the query string: the slash in the account id becomes %2F and the equals
    // sign in the search %3D.
    const NotionPageList pages =
        runTask(client->request<NotionPageList>(api::notionPagesSpec(u8("w1"), u8("acc/1"), u8("a=b"))));
    EXPECT_TRUE(pages.more);
    EXPECT_EQ(backend.requests().last().target,
        "/api/v1/wyrles/w1/connected-apps/notion/pages?expected_account_id=acc%2F1&query=a%3Db");

    // This reply has channels but no "more". It fails instead of counting as false, which would
    // tell the caller that the list is complete.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/slack/channels")
        .always(fake::Reply::json(object(R"({"channels":[]})")));
    const auto noMore = apiErrorOf(client->request<SlackChannelList>(api::slackChannelsSpec(u8("w1"), u8("acc"))));
    EXPECT_TRUE(noMore && noMore->caseAs<apierror::DecodingError>());
}

TEST_F(WyrleResourcePickersAPIWire, FigmaLinkIsPostedAndItsRefusalsReachTheCaller)
{
    namespace api = WyrleConnectedAppsAPI;
    // Used for both requests below. The sent JSON is compared with this body's own toJson, whose
    // exact member names the builder test has already fixed.
    const api::FigmaLinkBody body{.expectedAccountId = u8("acc-1"), .link = u8("https://figma.com/file/K/x")};
    backend.on("POST", "/api/v1/wyrles/{id}/connected-apps/figma/resolve")
        .always(fake::Reply::json(object(R"({"kind":"file","id":"K","name":"x"})")));
    const api::FigmaLinkChoice choice =
        runTask(client->request<api::FigmaLinkChoice>(api::resolveFigmaLinkSpec(u8("w1")), body));
    EXPECT_EQ(choice.kind, u8("file"));
    EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(), body.toJson());

    // Replaces the successful reply, so the same request now meets a refusal.
    backend.on("POST", "/api/v1/wyrles/{id}/connected-apps/figma/resolve")
        .always(fake::Reply::json(object(R"({"detail":"Projects need a personal access token"})"), 409));
    const auto refused = apiErrorOf(client->request<api::FigmaLinkChoice>(api::resolveFigmaLinkSpec(u8("w1")), body));
    ASSERT_TRUE(refused);
    const auto *http = refused->caseAs<apierror::HTTPError>();
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->statusCode, 409);
    // The message is the reply's detail text unchanged, so the caller has the backend's own words
    // for why the link was refused.
    EXPECT_EQ(http->message, u8("Projects need a personal access token"));
}

TEST_F(WyrleResourcePickersAPIWire, TheChooserOperationsSendTheirRequests)
{
    namespace api = WyrleConnectedAppsAPI;
    // From here the requests go through the fetch and resolve functions, which pick the spec and
    // the result type themselves. Each step checks that the function sends the expected request
    // and hands back the decoded reply.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/github/repositories")
        .always(fake::Reply::json(QJsonArray{u8("acme/web")}));
    EXPECT_EQ(runTask(api::fetchGitHubRepositories(u8("w/1"), *client)), QStringList{u8("acme/web")});
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/connected-apps/github/repositories");

    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/linear/teams")
        .always(fake::Reply::json(QJsonArray{object(R"({"id":"t1","name":"Eng"})")}));
    EXPECT_EQ(runTask(api::fetchLinearTeams(u8("w1"), u8("acc/1"), *client)),
        (QList<WyrleAppResources::LinearTeam>{{.id = u8("t1"), .name = u8("Eng")}}));
    EXPECT_EQ(backend.requests().last().target,
        "/api/v1/wyrles/w1/connected-apps/linear/teams?expected_account_id=acc%2F1");

    // The list is empty while "more" is true: the flag comes from the reply and is not worked out
    // from the channels.
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/slack/channels")
        .always(fake::Reply::json(object(R"({"channels":[],"more":true})")));
    EXPECT_TRUE(runTask(api::fetchSlackChannels(u8("w1"), u8("acc"), *client)).more);
    EXPECT_EQ(backend.requests().last().target,
        "/api/v1/wyrles/w1/connected-apps/slack/channels?expected_account_id=acc");

    backend.on("POST", "/api/v1/wyrles/{id}/connected-apps/figma/resolve")
        .always(fake::Reply::json(object(R"({"kind":"folder","id":"P","name":"Site"})")));
    const api::FigmaLinkBody body{.expectedAccountId = u8("acc"), .link = u8("https://figma.com/files/project/P")};
    // The kind comes back as the backend sent it, and it is what later sends the choice to the
    // folders or the files.
    EXPECT_EQ(runTask(api::resolveFigmaLink(u8("w1"), body, *client)).kind, u8("folder"));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), body.toJson());
}
