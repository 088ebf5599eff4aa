// An automation's grant: every list of the holdings and of the removed items
// is required, every field counts in equality, and a kind is one of three
// exact words.

#include "models/tasks/AutomationGrant.h"

#include "base/json/Document.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;
using quorell::test::u8;

namespace {

// The lists are filled unevenly on purpose of the checks below: mcp_servers is empty in the
// holdings but has one entry under removed. That entry carries neither provider nor tools, which
// shows that an item may leave both out.
const QByteArray grantJson = R"({"status":"active","expires_at":"2026-02-01T00:00:00Z","key_id":"k1","holds":{)"
                             R"("provider_accounts":[{"id":"pa1","name":"Work key","provider":"openai"}],)"
                             R"("connected_apps":[{"id":"ca1","name":"Calendar","tools":["list_events"]}],)"
                             R"("mcp_servers":[],"tools":["web_search"],)"
                             R"("removed":{"provider_accounts":[],"connected_apps":[],)"
                             R"("mcp_servers":[{"id":"m1","name":"Files"}]}}})";

} // namespace

TEST(AutomationGrant, ReadsAndWritesBack)
{
    const auto info = json::decode<AutomationInfo>(grantJson);
    // Everything below dereferences holds, so an empty optional must end the test here.
    ASSERT_TRUE(info.holds);
    EXPECT_EQ(info.holds->items(GrantItemKind::providerAccount).first().provider, u8("openai"));
    EXPECT_EQ(info.holds->items(GrantItemKind::connectedApp).first().tools, QStringList{u8("list_events")});
    // The same kind gives an empty list here and Files under removed on the next line, so mixing
    // up the two sets would show.
    EXPECT_TRUE(info.holds->items(GrantItemKind::mcpServer).isEmpty());
    EXPECT_EQ(info.holds->removed.items(GrantItemKind::mcpServer).first().name, u8("Files"));
    // Comparing documents ignores key order and spacing, but still catches a key that is lost or
    // one written for an absent field.
    EXPECT_EQ(QJsonDocument(info.toJson()), QJsonDocument::fromJson(grantJson));

    // Null holds reads as absent and is then left out, so the written object has one key fewer
    // than the input.
    const auto bare = json::decode<AutomationInfo>(R"({"status":"none","holds":null})");
    EXPECT_EQ(bare.holds, std::nullopt);
    EXPECT_EQ(bare.expiresAt, std::nullopt);
    EXPECT_EQ(QJsonDocument(bare.toJson()), QJsonDocument::fromJson(R"({"status":"none"})"));
}

TEST(AutomationGrant, AMissingListFailsTheGrant)
{
    // Gives back grantJson with one key taken out. A name starting with "removed." reaches into
    // the nested object; other names are taken from holds directly.
    const auto without = [](const char *key) {
        QJsonObject object = test::object(grantJson);
        // The value toObject returns is a copy, so each edited level has to be inserted into its
        // parent again. Without that the key would still be in the text and the grant would be
        // read.
        QJsonObject holds = object.value(u8("holds")).toObject();
        const QString name = u8(key);
        if (name.startsWith(u8("removed."))) {
            QJsonObject removed = holds.value(u8("removed")).toObject();
            // The prefix "removed." is eight characters long, so removed.mcp_servers leaves
            // mcp_servers.
            removed.remove(name.sliced(8));
            holds.insert(u8("removed"), removed);
        } else {
            holds.remove(name);
        }
        object.insert(u8("holds"), holds);
        return QJsonDocument(object).toJson();
    };
    // Plain "removed" drops the nested object as a whole, while the last three entries each drop
    // one list inside it.
    const char *keys[] = {"provider_accounts", "connected_apps", "mcp_servers", "tools", "removed",
        "removed.provider_accounts", "removed.connected_apps", "removed.mcp_servers"};
    for (const char *key : keys)
        EXPECT_FALSE(test::reads<AutomationInfo>(without(key))) << key;
    EXPECT_FALSE(test::reads<AutomationInfo>(R"({"expires_at":"x"})"));
    EXPECT_FALSE(test::reads<AutomationInfo>(R"({"status":"active","holds":[]})"));
    // A single string is not accepted as a list of one tool.
    EXPECT_FALSE(test::reads<GrantItem>(R"({"id":"a","name":"b","tools":"web"})"));
}

TEST(AutomationGrant, EveryFieldCounts)
{
    using H = GrantHoldings;
    // Each row needs a value that differs from grantJson. Clearing mcpServers would change
    // nothing, as it is already empty, so it is filled from the removed list instead. The rows
    // also count on starting from the decoded grant each time: one empties removed, yet a later
    // one still indexes removed.mcpServers[0].
    test::FieldCheck(json::decode<AutomationInfo>(grantJson), test::JSONRoundTrip::checked)
        .field("status", &AutomationInfo::status, u8("revoked"))
        .field("expiresAt", &AutomationInfo::expiresAt, std::nullopt)
        .field("keyId", &AutomationInfo::keyId, u8("k2"))
        .change("holds.providerAccounts", [](AutomationInfo &i) { i.holds->providerAccounts.clear(); })
        .change("holds.providerAccounts.provider",
            [](AutomationInfo &i) { i.holds->providerAccounts[0].provider.reset(); })
        .change("holds.connectedApps.tools", [](AutomationInfo &i) { i.holds->connectedApps[0].tools = QStringList{}; })
        .change("holds.mcpServers", [](AutomationInfo &i) { i.holds->mcpServers = i.holds->removed.mcpServers; })
        .change("holds.tools", [](AutomationInfo &i) { i.holds->tools.append(u8("code")); })
        .change("holds.removed", [](AutomationInfo &i) { i.holds->removed = H::Removed{}; })
        .change("holds.removed.providerAccounts",
            [](AutomationInfo &i) { i.holds->removed.providerAccounts = i.holds->providerAccounts; })
        .change("holds.removed.connectedApps",
            [](AutomationInfo &i) { i.holds->removed.connectedApps = i.holds->connectedApps; })
        .change("holds.removed.mcpServers.id", [](AutomationInfo &i) { i.holds->removed.mcpServers[0].id = u8("m2"); })
        .field("holds", &AutomationInfo::holds, std::nullopt);
}

TEST(GrantItemKind, IsOneOfThreeExactWords)
{
    EXPECT_EQ(json::fromRawValue<GrantItemKind>(u"connected_app"), GrantItemKind::connectedApp);
    EXPECT_EQ(json::fromRawValue<GrantItemKind>(u"provider_account"), GrantItemKind::providerAccount);
    EXPECT_EQ(json::fromRawValue<GrantItemKind>(u"mcp_server"), GrantItemKind::mcpServer);
    EXPECT_EQ(json::rawValue(GrantItemKind::mcpServer), QLatin1String("mcp_server"));
    // The plural is a key of the grant's lists and not a kind. A different case, a leading space
    // and an empty word give no kind either, instead of falling back to a default.
    for (const char16_t *other : {u"connected_apps", u"Connected_App", u" mcp_server", u""})
        EXPECT_EQ(json::fromRawValue<GrantItemKind>(other), std::nullopt);
}
