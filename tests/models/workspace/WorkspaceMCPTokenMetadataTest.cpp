// Workspace MCP keys: scope strings, a key's tool access, and the records of
// keys, their calls and the one reply that carries a key's secret.

#include "models/workspace/WorkspaceMCPTokenMetadata.h"

#include "base/json/Document.h"
#include "models/common/EnumCases.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

namespace {

using A = WorkspaceMCPToolAccess;

// The base record holds just the required members. The extra text goes in before the closing brace
// and so has to start with a comma unless it is empty.
QByteArray metadataJson(const QByteArray &extra = {})
{
    return R"({"id":"k1","wyrle_id":"w1","scopes":["tools:github:read"],"status":"active")" + extra + "}";
}

// Only the scopes matter to the callers; the other values merely fill the required fields.
WorkspaceMCPTokenMetadata withScopes(QStringList scopes)
{
    return WorkspaceMCPTokenMetadata{.id = u8("k"),
        .wyrleId = u8("w"),
        .scopes = std::move(scopes),
        .status = u8("active")};
}

} // namespace

TEST(WorkspaceMCPTokenMetadata, ScopeStringsAndDisplayNamesInDeclarationOrder)
{
    // Rows must stand in the declaration order of the enumeration, because the loop below compares
    // them with allCases by index. A new case needs a row at the same position.
    const QList<std::tuple<A, const char *, const char *>> table = {
        {A::githubRead, "tools:github:read", "Read GitHub"},
        {A::githubWrite, "tools:github:write", "Change GitHub"},
        {A::googleWorkspaceRead, "tools:google_workspace:read", "Read Google Workspace"},
        {A::googleWorkspaceWrite, "tools:google_workspace:write", "Change Google Workspace"},
        {A::linearRead, "tools:linear:read", "Read Linear"},
        {A::linearWrite, "tools:linear:write", "Change Linear"},
        {A::notionRead, "tools:notion:read", "Read Notion"},
        {A::notionWrite, "tools:notion:write", "Change Notion"},
        {A::figmaRead, "tools:figma:read", "Read Figma"},
        {A::figmaWrite, "tools:figma:write", "Comment in Figma"},
        {A::slackRead, "tools:slack:read", "Read Slack"},
        {A::slackWrite, "tools:slack:write", "Post in Slack summary channels"},
        {A::mcpServers, "tools:mcp", "Use MCP servers"},
    };
    const auto cases = allCases<A>();
    // The cast makes both sides signed for the comparison. A mismatch ends the test here, before
    // an index could run past the shorter list.
    ASSERT_EQ(qsizetype(cases.size()), table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const auto &[access, scope, name] = table[i];
        EXPECT_EQ(cases[i], access);
        EXPECT_EQ(json::rawValue(access), QLatin1String(scope));
        EXPECT_EQ(displayName(access), u8(name));
        // The way back from the scope string must give the same case, so no two cases can share a
        // string.
        EXPECT_EQ(json::fromRawValue<A>(u8(scope)), access);
    }
    // The set collapses equal values, so it reaches the table's size only if all the cases are
    // distinct and the type works as a hash key.
    EXPECT_EQ(QSet<A>(cases.begin(), cases.end()).size(), table.size()) << "one set entry per case";
    // A scope must match as a whole: other case, a space at either end, a missing action and empty
    // text all give no value, as does a scope that is not about tools.
    for (const char *other : {"TOOLS:GITHUB:READ", " tools:mcp", "tools:mcp ", "write:assets", "tools:github", ""}) {
        EXPECT_EQ(json::fromRawValue<A>(u8(other)), std::nullopt) << other;
    }
}

TEST(WorkspaceMCPTokenMetadata, ToolAccessFollowsDeclarationOrderOnce)
{
    const QStringList scopes = {u8("tools:slack:write"), u8("write:assets"), u8("tools:github:read"),
        u8("tools:slack:write")};
    // Slack comes first in the list and appears twice, yet the result is GitHub, then Slack, once
    // each. The order comes from the enumeration, not from the scopes, and the unknown
    // "write:assets" is skipped without an error.
    EXPECT_EQ(withScopes(scopes).toolAccess(), (QList<A>{A::githubRead, A::slackWrite}));
    // A scope that is nearly right grants nothing, since no trimming or case folding takes place.
    const QStringList nearMisses = {u8("TOOLS:SLACK:WRITE"), u8(" tools:mcp"), u8("tools:mcp ")};
    EXPECT_TRUE(withScopes(nearMisses).toolAccess().isEmpty());
    EXPECT_TRUE(withScopes({}).toolAccess().isEmpty());
    EXPECT_EQ(withScopes({u8("tools:mcp"), u8("write:tasks")}).toolAccess(), QList<A>{A::mcpServers});
}

TEST(WorkspaceMCPTokenMetadata, MetadataKindAndReplacementFlags)
{
    struct Case
    {
        QByteArray extra;
        bool userKey;
        bool needsReplacement;
    };
    // An absent or null kind counts as a user key, and an absent or null flag as no replacement
    // needed. The last row turns both answers round.
    const QList<Case> cases = {
        {"", true, false},
        {R"(,"token_kind":null,"needs_replacement":null)", true, false},
        {R"(,"token_kind":"user","needs_replacement":false)", true, false},
        {R"(,"token_kind":"automation","needs_replacement":true)", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra.constData());
        const auto m = json::decode<WorkspaceMCPTokenMetadata>(metadataJson(c.extra));
        EXPECT_EQ(m.isUserKey(), c.userKey);
        EXPECT_EQ(m.needsReplacement(), c.needsReplacement);
    }
}

TEST(WorkspaceMCPTokenMetadata, RecordsRoundTripAndCompareByEveryField)
{
    // Every optional member is set here. The dates are single letters because these fields are
    // kept as plain text and are not parsed, and the false replacement flag must be written back,
    // not left out as if it were absent.
    const QByteArray fullMetadata =
        metadataJson(R"(,"thread_id":"t","label":"Editor","expires_at":"e","revoked_at":"r","created_at":"c",)"
                     R"("token_kind":"automation","scheduled_task_id":"st","agent_id":"a","needs_replacement":false)");
    const auto metadata = json::decode<WorkspaceMCPTokenMetadata>(fullMetadata);
    EXPECT_EQ(metadata.toJson(), object(fullMetadata));
    // With only the required members read, none of the optional ones may appear in the output, not
    // even as null.
    EXPECT_EQ(json::decode<WorkspaceMCPTokenMetadata>(metadataJson()).toJson(), object(metadataJson()));

    using M = WorkspaceMCPTokenMetadata;
    // Each row gives a field a value that differs from the decoded one, such as "k2" for the id
    // "k1". A row that repeated the decoded value would show nothing, and a field without a row
    // goes unchecked here.
    test::FieldCheck(metadata, test::JSONRoundTrip::checked)
        .field("id", &M::id, u8("k2"))
        .field("wyrleId", &M::wyrleId, u8("w2"))
        .field("threadId", &M::threadId, std::nullopt)
        .field("label", &M::label, u8(""))
        .field("scopes", &M::scopes, {})
        .field("expiresAt", &M::expiresAt, std::nullopt)
        .field("revokedAt", &M::revokedAt, u8("r2"))
        .field("createdAt", &M::createdAt, std::nullopt)
        .field("status", &M::status, u8("revoked"))
        .field("tokenKind", &M::tokenKind, u8("user"))
        .field("scheduledTaskId", &M::scheduledTaskId, std::nullopt)
        .field("agentId", &M::agentId, u8("b"))
        .field("needsReplacementFlag (absent and false differ)", &M::needsReplacementFlag, std::nullopt);
    // The two values are decoded separately but are equal, and equal values must hash alike or
    // lookups in QHash and QSet would miss them.
    EXPECT_EQ(qHash(metadata), qHash(json::decode<WorkspaceMCPTokenMetadata>(fullMetadata)));

    const QByteArray call = R"({"id":"c1","token_id":"k1","token_label":"Editor","wyrle_id":"w1",)"
                            R"("tool":"slack.post","status":"approval_pending",)"
                            R"("arguments":"{\"channel\":\"x\"}",)"
                            R"("argument_names":["channel"],"created_at":"c"})";
    const auto toolCall = json::decode<WorkspaceMCPToolCall>(call);
    // The arguments are a string that happens to contain JSON. Decoding removes one level of
    // escaping and leaves the inner text unread, and writing must produce a string again, not an
    // object.
    EXPECT_EQ(toolCall.arguments, u8(R"({"channel":"x"})"));
    EXPECT_EQ(toolCall.toJson(), object(call));
    using C = WorkspaceMCPToolCall;
    // The arguments are varied to absent but the argument names to an empty list, because the
    // names are required and the arguments are not.
    test::FieldCheck(toolCall, test::JSONRoundTrip::checked)
        .field("id", &C::id, u8("c2"))
        .field("tokenId", &C::tokenId, u8("k2"))
        .field("tokenLabel", &C::tokenLabel, std::nullopt)
        .field("wyrleId", &C::wyrleId, u8("w2"))
        .field("tool", &C::tool, u8("slack.read"))
        .field("status", &C::status, u8("completed"))
        .field("arguments", &C::arguments, std::nullopt)
        .field("argumentNames", &C::argumentNames, {})
        .field("createdAt", &C::createdAt, u8("d"));
}

TEST(WorkspaceMCPTokenMetadata, MintReplyCarriesTheSecretAndTheMetadataIdentity)
{
    const QByteArray mint = R"({"token":"fixture-not-a-secret","server_url":"https://mcp.example/w1",)"
                            R"("metadata":)"
        + metadataJson() + "}";
    const auto reply = json::decode<MintWorkspaceMCPTokenResponse>(mint);
    // The reply has an expiry of its own beside the one in its metadata. It is left out of the
    // input, so it must stay absent and also be missing from the written form.
    EXPECT_EQ(reply.expiresAt, std::nullopt);
    // The reply's JSON has no id at its top level; "k1" comes from the nested metadata.
    EXPECT_EQ(reply.id(), u8("k1"));
    EXPECT_EQ(reply.metadata.toolAccess(), QList<A>{A::githubRead});
    EXPECT_EQ(reply.toJson(), object(mint));
    EXPECT_FALSE(reply.metadata.toJson().contains(QLatin1String("token"))) << "metadata never holds the secret";
}

TEST(WorkspaceMCPTokenMetadata, MissingOrWrongTypedKeysFail)
{
    struct Case
    {
        const char *label;
        // A plain function pointer lets one table mix three record types: each instance of the
        // reads template has the same signature and reports success as a bool, so the record type
        // need not appear in the struct.
        bool (*reads)(const QByteArray &);
        QByteArray json;
    };
    // These keys are strict, unlike unknown scope strings, which are accepted as long as they are
    // text. A failure inside the nested metadata fails the whole mint reply.
    const QList<Case> cases = {
        {"metadata without status", reads<WorkspaceMCPTokenMetadata>, R"({"id":"k","wyrle_id":"w","scopes":[]})"},
        {"metadata without scopes", reads<WorkspaceMCPTokenMetadata>, R"({"id":"k","wyrle_id":"w","status":"active"})"},
        {"scope that is not text", reads<WorkspaceMCPTokenMetadata>,
            R"({"id":"k","wyrle_id":"w","scopes":[1],"status":"a"})"},
        {"replacement flag as text", reads<WorkspaceMCPTokenMetadata>, metadataJson(R"(,"needs_replacement":"true")")},
        {"call without argument names", reads<WorkspaceMCPToolCall>,
            R"({"id":"c","token_id":"k","wyrle_id":"w","tool":"t","status":"s","created_at":"c"})"},
        {"mint without token", reads<MintWorkspaceMCPTokenResponse>,
            R"({"server_url":"u","metadata":)" + metadataJson() + "}"},
        {"mint with bad metadata", reads<MintWorkspaceMCPTokenResponse>,
            R"({"token":"t","server_url":"u","metadata":{"id":"k"}})"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.reads(c.json)) << c.label;

    // This is the first rejected record with only a status added, and the call below is the
    // rejected one with an empty list of argument names. Both now pass, so it was the missing key
    // that made each of them fail.
    EXPECT_TRUE(reads<WorkspaceMCPTokenMetadata>(R"({"id":"k","wyrle_id":"w","scopes":[],"status":"active"})"))
        << "an empty scope list is fine";
    EXPECT_TRUE(reads<WorkspaceMCPToolCall>(R"({"id":"c","token_id":"k","wyrle_id":"w","tool":"t","status":"s",)"
                                            R"("argument_names":[],"created_at":"c"})"))
        << "arguments may be missing";
}
