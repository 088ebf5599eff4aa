// The role record: strict at every depth, no defaults, free-form tool settings.

#include "models/workspace/Role.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using test::object;

namespace {

// The extra members go in before the closing brace, so the text must be empty or start with a
// comma.
QByteArray roleJson(const QByteArray &extra = {})
{
    return R"({"id":"r1","wyrle_id":"w1","name":"Scout","created_by":"u1",)"
           R"("created_at":"2026-03-01T10:00:00Z","updated_at":"2026-03-01T11:00:00Z")"
        + extra + "}";
}

} // namespace

TEST(Role, MinimalRoleLeavesEveryOptionalAbsent)
{
    const QByteArray nulls = R"(,"emoji":null,"description":null,"system_prompt":null,"model":null,)"
                             R"("provider":null,"provider_account_id":null,"temperature":null,"max_tokens":null,)"
                             R"("settings":null,"is_default":null,"icon_symbol":null,"icon_tint":null)";
    // Missing and null optional keys must give the same role.
    for (const QByteArray &extra : {QByteArray(), nulls}) {
        SCOPED_TRACE(extra.constData());
        const Role role = json::decode<Role>(roleJson(extra));
        EXPECT_EQ(role.isDefault, std::nullopt) << "no default, unlike a wyrle";
        EXPECT_EQ(role.settings, std::nullopt);
        EXPECT_EQ(role.model, std::nullopt);
        // Expects the required keys alone in both runs, so nulls that came in are not written out.
        EXPECT_EQ(role.toJson(), object(roleJson()));
    }
}

TEST(Role, FullRoleRoundTripsWithFreeFormToolConfig)
{
    // Includes values that could be mistaken for absent ones: an empty description, a false flag
    // and empty lists. They must survive the round trip as they are.
    const QByteArray full =
        roleJson(R"(,"emoji":"🔭","description":"","system_prompt":"Look around.","model":"gpt","provider":"openai",)"
                 R"("provider_account_id":"pa1","temperature":0.7,"max_tokens":9007199254740993,"is_default":false,)"
                 R"("icon_symbol":"scope","icon_tint":"blue","settings":{)"
                 R"("tool_config":{"search":{"depth":3,"sites":["a",null,1.5],"on":true},"label":"x","none":null},)"
                 R"("allowed_tools":["search"],"collaborator_role_ids":[],"autonomous_mode":true,)"
                 R"("autonomous_max_steps":12,)"
                 R"("persona":{"strengths":["patient"],"values":[],"tone":["dry","warm"],"limitations":[]}})");
    const Role role = json::decode<Role>(full);
    // Checks both levels before the next line dereferences them; settings and toolConfig are
    // separate optionals.
    ASSERT_TRUE(role.settings && role.settings->toolConfig);
    // Inside the free-form tool settings a null is data: the key "none" stays with a null value. A
    // null for one of the role's own optional members is dropped instead.
    EXPECT_EQ(role.settings->toolConfig->value(QStringLiteral("none")).value, AnyJSONValue::Value(JSONNull{}));
    // 2^53 + 1 does not fit a double exactly, so this fails if the number passes through one on
    // the way.
    EXPECT_EQ(role.maxTokens, 9007199254740993LL);
    EXPECT_EQ(role.isDefault, false);

    EXPECT_EQ(role.toJson(), object(full));
    // Goes through encoded bytes as well, so writing and reading again must give an equal role.
    EXPECT_EQ(json::decode<Role>(json::encode(role)), role);
}

TEST(Role, WholeTemperatureReadsAsDouble)
{
    // The temperature is written as 1, without a fraction, and must still read as a floating-point
    // number. The reverse is refused: max_tokens of 1.5 fails in the next test.
    const Role role = json::decode<Role>(roleJson(R"(,"temperature":1,"max_tokens":2048)"));
    EXPECT_EQ(role.temperature, 1.0);
    EXPECT_EQ(role.maxTokens, 2048);
}

TEST(Role, AnyBadValueAtAnyDepthFailsTheRole)
{
    // The error has to travel up from settings, persona or a list item to the role. A persona is
    // optional, but once given it needs its four lists: a missing tone fails, and so does a null
    // one.
    const char *failingMembers[] = {
        R"(,"max_tokens":"2048")",
        R"(,"max_tokens":1.5)",
        R"(,"temperature":"0.7")",
        R"(,"is_default":"true")",
        R"(,"emoji":1)",
        R"(,"settings":"{}")", // no JSON-text form here
        R"(,"settings":[])",
        R"(,"settings":{"allowed_tools":"search"})",
        R"(,"settings":{"autonomous_mode":1})",
        R"(,"settings":{"autonomous_max_steps":"5"})",
        R"(,"settings":{"tool_config":[]})",
        R"(,"settings":{"persona":{"strengths":[],"values":[],"limitations":[]}})",
        R"(,"settings":{"persona":{"strengths":[],"values":[],"tone":null,"limitations":[]}})",
        R"(,"settings":{"persona":{"strengths":[1],"values":[],"tone":[],"limitations":[]}})",
    };
    for (const char *member : failingMembers) {
        SCOPED_TRACE(member);
        EXPECT_THROW(json::decode<Role>(roleJson(member)), json::JSONError);
    }
    // Leaves out one required key at a time and keeps the rest sound, so the failure can be put
    // down to that key.
    for (const char *key : {"id", "wyrle_id", "name", "created_by", "created_at", "updated_at"}) {
        SCOPED_TRACE(key);
        QJsonObject withoutKey = object(roleJson());
        withoutKey.remove(QLatin1String(key));
        EXPECT_THROW(json::decode<Role>(QJsonDocument(withoutKey).toJson()), json::JSONError);
    }
}

TEST(Role, EmptySettingsAndPersonaStayPresent)
{
    const Role role = json::decode<Role>(
        roleJson(R"(,"settings":{"persona":{"strengths":[],"values":[],"tone":[],"limitations":[]}})"));
    ASSERT_TRUE(role.settings && role.settings->persona);
    // Four empty lists equal a default persona, yet the optional that holds it is set. Empty and
    // absent stay different states.
    EXPECT_EQ(role.settings->persona, RolePersona{});
    EXPECT_EQ(role.toJson().value(QLatin1String("settings")).toObject(),
        object(R"({"persona":{"strengths":[],"values":[],"tone":[],"limitations":[]}})"));

    const Role bare = json::decode<Role>(roleJson(R"(,"settings":{})"));
    EXPECT_EQ(bare.settings, RoleSettings{});
    // Empty settings are written as {} and not left out, so reading the output again gives present
    // settings.
    EXPECT_EQ(bare.toJson().value(QLatin1String("settings")), QJsonValue(QJsonObject()));
}

TEST(Role, EqualityAndHashCoverEveryFieldInOrder)
{
    // Has both tool settings and a persona, because the changes below dereference them without a
    // check.
    const Role base = json::decode<Role>(roleJson(
        R"(,"settings":{"tool_config":{"n":1},"persona":{"strengths":["a","b"],"values":[],"tone":[],"limitations":[]}})"));
    // The tool value 1 and the text "1" render alike, so the roles are equal.
    const Role same = json::decode<Role>(roleJson(
        R"(,"settings":{"tool_config":{"n":"1"},"persona":{"strengths":["a","b"],"values":[],"tone":[],"limitations":[]}})"));
    EXPECT_EQ(base, same);
    // Equal roles must have equal hashes, or a hashed container could hold both. The hash
    // therefore has to treat 1 and "1" alike, just as equality does.
    EXPECT_EQ(qHash(base), qHash(same));

    // The base role has neither is_default nor a temperature, so these two changes go from absent
    // to false and from absent to 0.0, not from one set value to another.
    test::FieldCheck(base)
        .field("isDefault", &Role::isDefault, false)
        .field("temperature", &Role::temperature, 0.0)
        .change("settings.persona.strengths order",
            [](Role &r) {
                // The same two words in reverse, so the order is the one difference.
                r.settings->persona->strengths = {QStringLiteral("b"), QStringLiteral("a")};
            })
        .change("settings.toolConfig",
            [](Role &r) { r.settings->toolConfig->insert(QStringLiteral("n"), AnyJSONValue{1.0}); })
        .change("settings.autonomousMaxSteps", [](Role &r) { r.settings->autonomousMaxSteps = 0; })
        .field("createdBy", &Role::createdBy, QStringLiteral("u2"));
}
