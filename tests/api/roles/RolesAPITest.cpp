/*
 * Checks the role calls from three sides: the path and policy of each request spec, the JSON that
 * the request types write, and what reaches a fake backend. The first two need no client. The wire
 * test adds its routes as it goes and keeps one request log throughout, so its later checks look
 * at the last request or at how far the count has moved.
 */
#include "api/roles/RolesAPI.h"

#include "api/client/APIError.h"
#include "models/workspace/Role.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

namespace {

// Holds enough for a Role to decode. The wire test takes the name out of one copy to get an
// element that doesn't.
QJsonObject agentJson(const QString &id)
{
    return QJsonObject{{u8("id"), id}, {u8("wyrle_id"), u8("w1")}, {u8("name"), u8("Scout")},
        {u8("created_by"), u8("uid-1")}, {u8("created_at"), u8("2026-01-01T00:00:00Z")},
        {u8("updated_at"), u8("2026-01-01T00:00:00Z")}};
}

using RolesAPIWire = APIClientFixture;

} // namespace

TEST(RolesAPI, RequestBuilders)
{
    // No role call asks for the encryption key, so the policies differ only in how the reply is
    // decoded.
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    // An id is percent-encoded into a single path segment: "w/1 ?" becomes w%2F1%20%3F, so its
    // slash can't split the path and its question mark can't begin a query. The characters of
    // a-b._~9 need no encoding and stay as they are.
    expectSpecCases({
        {RolesAPI::listRolesSpec(u8("w/1 ?")), "/wyrles/w%2F1%20%3F/roles", HTTPMethod::get,
            policy(APIDecodeMode::strictArray)},
        {RolesAPI::readRoleSpec(u8("r/1")), "/roles/r%2F1", HTTPMethod::get, policy(APIDecodeMode::strict)},
        {RolesAPI::createRoleSpec(u8("a-b._~9")), "/wyrles/a-b._~9/roles", HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {RolesAPI::updateRoleSpec(u8("r 1")), "/roles/r%201", HTTPMethod::put, policy(APIDecodeMode::strict)},
        {RolesAPI::deleteRoleSpec(u8("r/1")), "/roles/r%2F1", HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody)},
        {RolesAPI::readPersonalOmbrySpec(), "/roles/personal-ombry", HTTPMethod::get, policy(APIDecodeMode::strict)},
        {RolesAPI::updatePersonalOmbrySpec(), "/roles/personal-ombry", HTTPMethod::put, policy(APIDecodeMode::strict)},
    });
    EXPECT_EQ(RolesAPI::wyrleRolesPath(u8("w/1")), u8("/wyrles/w%2F1/roles"));
    EXPECT_EQ(RolesAPI::rolePath(u8("r?1")), u8("/roles/r%3F1"));
    // An id that cannot stand as one segment never goes in raw.
    EXPECT_THROW(RolesAPI::rolePath(u8("..")), APIError);
    // An empty id would leave /wyrles//roles, with no segment where the id belongs, so it throws
    // as well.
    EXPECT_THROW(RolesAPI::wyrleRolesPath(QString()), APIError);
}

TEST(RolesAPI, RequestBodiesCarryOnlyWhatIsSet)
{
    using Create = RolesAPI::CreateRoleRequest;
    using Update = RolesAPI::UpdateRoleRequest;
    using Settings = RolesAPI::RoleSettingsRequest;
    // The rows separate unset members from those that are set but empty. Update{} writes {}, while
    // Create{} still writes its name as an empty string. Unset settings are left out, Settings{}
    // gives an empty object and an empty list gives []. PersonalOmbryUpdate leaves nothing out:
    // its provider and account go as empty strings when only the model is set.
    const struct
    {
        const char *name;
        QJsonObject body;
        QJsonObject expected;
    } cases[] = {
        {"rename", Update{.name = u8("Scout")}.toJson(), object(R"({"name":"Scout"})")},
        {"nothing set", Update{}.toJson(), QJsonObject()},
        {"create on an account",
            Create{.name = u8("A"), .model = u8("m"), .provider = u8("p"), .providerAccountId = u8("acc")}.toJson(),
            object(R"({"name":"A","model":"m","provider":"p","provider_account_id":"acc"})")},
        {"create, name only, empty", Create{}.toJson(), object(R"({"name":""})")},
        {"numbers", Update{.temperature = 0.7, .maxTokens = 4096}.toJson(),
            object(R"({"temperature":0.7,"max_tokens":4096})")},
        {"every member",
            Create{.name = u8("A"),
                .iconSymbol = u8("s"),
                .iconTint = u8("t"),
                .description = u8("d"),
                .systemPrompt = u8("p"),
                .model = u8("m"),
                .provider = u8("v"),
                .providerAccountId = u8("a"),
                .temperature = 1.0,
                .maxTokens = 1,
                .settings = Settings{.allowedTools = QStringList{u8("x")}}}
                .toJson(),
            object(R"({"name":"A","icon_symbol":"s","icon_tint":"t","description":"d","system_prompt":"p",
                "model":"m","provider":"v","provider_account_id":"a","temperature":1.0,"max_tokens":1,
                "settings":{"allowed_tools":["x"]}})")},
        {"steps only", Update{.settings = Settings{.autonomousMaxSteps = 10}}.toJson(),
            object(R"({"settings":{"autonomous_max_steps":10}})")},
        {"settings with nothing set", Update{.settings = Settings{}}.toJson(), object(R"({"settings":{}})")},
        {"empty lists",
            Update{.settings = Settings{.allowedTools = QStringList(), .collaboratorRoleIds = QStringList()}}.toJson(),
            object(R"({"settings":{"allowed_tools":[],"collaborator_role_ids":[]}})")},
        {"personal assistant, empty values too", RolesAPI::PersonalOmbryUpdate{.model = u8("m")}.toJson(),
            object(R"({"model":"m","provider":"","provider_account_id":""})")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.body, c.expected) << c.name;

    // The temperature stays a fraction and the token limit an integer on the wire.
    const QByteArray text = QJsonDocument(Update{.temperature = 0.5, .maxTokens = 9007199254740993}.toJson())
                                .toJson(QJsonDocument::Compact);
    // The serialised text is searched because it shows how each number is written, which comparing
    // parsed objects would not.
    EXPECT_TRUE(text.contains("\"temperature\":0.5")) << text.constData();
    // 9007199254740993 is 2^53 + 1, which a double can't hold and would round to 9007199254740992.
    // Finding the last digit intact shows that the limit didn't pass through a double.
    EXPECT_TRUE(text.contains("\"max_tokens\":9007199254740993")) << text.constData();
}

TEST_F(RolesAPIWire, OperationsSendWithoutTheKey)
{
    // The route is kept by reference so that replies can be added to it later and its calls
    // counted.
    fake::Route &roles = backend.on("GET", "/api/v1/wyrles/{id}/roles");
    roles.always(fake::Reply::json(QJsonArray{agentJson(u8("r1")), agentJson(u8("r2"))}));
    const QList<Role> listed = runTask(RolesAPI::listRoles(u8("w/1"), u8("uid-1"), *client));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(1).id, u8("r2"));
    // The slash inside the id is still encoded on the wire, and the {id} of the route matches it
    // as one segment.
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/roles");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    // The key is not even looked up, which is more than leaving it out of the header.
    EXPECT_TRUE(keyAsked.isEmpty());

    // Bound to its user; and one bad agent, or an object for the array, fails the list after one request.
    EXPECT_TRUE(apiErrorOf(RolesAPI::listRoles(u8("w1"), u8("uid-2"), *client))->caseAs<apierror::NoAuthToken>());
    QJsonObject broken = agentJson(u8("r3"));
    broken.remove(u8("name"));
    // Replies given with once are served in order ahead of the standing one: first the list with
    // the nameless r3, then an object where the array should be.
    roles.once(fake::Reply::json(QJsonArray{agentJson(u8("r1")), broken}))
        .once(fake::Reply::json(QJsonObject{{u8("roles"), QJsonArray{}}}));
    // With std::nullopt the call is bound to no user, so it gets past the user check and fails in
    // decoding.
    EXPECT_TRUE(apiErrorOf(RolesAPI::listRoles(u8("w1"), std::nullopt, *client))->caseAs<apierror::DecodingError>());
    EXPECT_TRUE(apiErrorOf(RolesAPI::listRoles(u8("w1"), std::nullopt, *client))->caseAs<apierror::DecodingError>());
    // One good list and two unreadable ones make three. The call for uid-2 never reached the
    // route, and a reply that can't be decoded is not asked for again.
    EXPECT_EQ(roles.calls(), 3);

    backend.on("DELETE", "/api/v1/roles/{id}").always(fake::Reply::empty(204));
    // The 204 reply is empty, which the allowEmptyBody policy of the delete permits.
    runTask(RolesAPI::deleteRole(u8("r/1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/roles/r%2F1");
    EXPECT_FALSE(backend.requests().last().header("X-Request-Id").isEmpty());

    backend.on("PUT", "/api/v1/roles/personal-ombry").always(fake::Reply::json(agentJson(u8("ombry"))));
    // The path holds no role id, so the uid-1 passed here is what ties the update to one account.
    const Role ombry = runTask(RolesAPI::updatePersonalOmbry(
        RolesAPI::PersonalOmbryUpdate{.model = u8("m"), .provider = u8("p"), .providerAccountId = u8("a")}, u8("uid-1"),
        *client));
    EXPECT_EQ(ombry.id, u8("ombry"));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"model":"m","provider":"p","provider_account_id":"a"})"));
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    EXPECT_TRUE(keyAsked.isEmpty());
    // The count is taken before the two refused calls, a write and a read for uid-2, so that they
    // can be shown to add nothing to it.
    const qsizetype sentSoFar = backend.requests().size();
    EXPECT_TRUE(apiErrorOf(RolesAPI::updatePersonalOmbry({}, u8("uid-2"), *client)));
    EXPECT_TRUE(apiErrorOf(RolesAPI::fetchPersonalOmbry(u8("uid-2"), *client)));
    EXPECT_EQ(backend.requests().size(), sentSoFar) << "the assistant is never read or moved for another account";
}
