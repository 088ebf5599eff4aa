// A wyrle's app bindings and the accounts they may use: strict JSON, the
// token-account default, and counts of members per app.

#include "models/workspace/WyrleAppBinding.h"

#include "models/common/EnumCases.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::reads;
using test::u8;

namespace {

// The fixture holds one binding and one account. OneBadFieldFailsTheWholeReply cuts it by text
// replacement, so its fragments have to stay byte for byte what those cases search for. A replace
// that finds nothing leaves good JSON behind, which then decodes.
const QByteArray bindingAppsJson =
    R"({"bindings":[{"provider":"slack","connected_account_id":"a1",)"
    R"("display_name":"Ann","external_login":"ann","account_status":"connected",)"
    R"("access_mode":"read_write","resource_config":{"include_dms":false}}],)"
    R"("accounts":[{"id":"a1","provider":"slack","display_name":"Ann","status":"connected",)"
    R"("connected_with_token":false}],"kept_from_before":true,"members_total":3,)"
    R"("members_with_account":{"slack":2}})";

// Every required field is present, so a case varies only the provider and the token field.
// tokenField brings its own leading comma, which lets "" leave valid JSON.
QByteArray accountChoiceJson(const char *provider, const char *tokenField = "")
{
    return QByteArray(R"({"id":"a","provider":")") + provider + R"(","display_name":"d","status":"expired")"
        + tokenField + "}";
}

} // namespace

TEST(WyrleAppBinding, ConnectedAppsRoundTripInOrder)
{
    const WyrleConnectedApps apps = json::decode<WyrleConnectedApps>(bindingAppsJson);
    ASSERT_EQ(apps.bindings.size(), 1);
    EXPECT_EQ(apps.bindings.constFirst().accessMode, WyrleAppAccessMode::readWrite);
    EXPECT_EQ(apps.bindings.constFirst().resourceConfig.includeDms, false);
    EXPECT_TRUE(apps.keptFromBefore);
    EXPECT_EQ(apps.membersWithAccountOf(u8("slack")), 2);
    EXPECT_EQ(apps.membersWithAccountOf(u8("notion")), 0) << "a provider that is not counted has no members";
    // Compared as JSON objects, so key order does not matter. It also shows that include_dms is
    // written back when it is false, since false is a value here and not an absence.
    EXPECT_EQ(apps.toJson(), object(bindingAppsJson));
    EXPECT_EQ(json::decode<WyrleConnectedApps>(json::encode(apps)), apps);

    // A null members_total and a missing members_with_account both read as absent, and both keys
    // are left out on writing. kept_from_before is still written when false.
    const WyrleConnectedApps bare = json::decode<WyrleConnectedApps>(
        R"({"bindings":[],"accounts":[],"kept_from_before":false,"members_total":null})");
    EXPECT_EQ(bare.membersTotal, std::nullopt);
    EXPECT_EQ(bare.membersWithAccount, std::nullopt);
    // With no map of counts at all the lookup also gives 0, so a caller need not test
    // membersWithAccount first.
    EXPECT_EQ(bare.membersWithAccountOf(u8("slack")), 0);
    EXPECT_EQ(bare.toJson(), object(R"({"bindings":[],"accounts":[],"kept_from_before":false})"));

    const WyrleAppBinding noLogin = json::decode<WyrleAppBinding>(
        R"({"provider":"github","connected_account_id":"a","display_name":"d","account_status":"revoked",)"
        R"("access_mode":"read_only","resource_config":{}})");
    EXPECT_EQ(noLogin.externalLogin, std::nullopt);
    EXPECT_FALSE(noLogin.toJson().contains(u8("external_login")));
}

TEST(WyrleAppBinding, OneBadFieldFailsTheWholeReply)
{
    // Works on a fresh copy, so each case starts from the good reply. Every match is replaced, and
    // the quotes in the pattern narrow it: "status":"connected" matches only in the account,
    // because in the binding the same letters follow account_ and not a quote.
    const auto replacing = [](const char *from, const char *to) {
        return QByteArray(bindingAppsJson).replace(from, to);
    };
    const struct
    {
        const char *label;
        QByteArray json;
    } cases[] = {
        {"access mode outside its cases", replacing(R"("read_write")", R"("admin")")},
        {"access mode in other letter case", replacing(R"("read_write")", R"("Read_Write")")},
        {"access mode not a string", replacing(R"("read_write")", "1")},
        {"binding without its resources", replacing(R"(,"resource_config":{"include_dms":false})", "")},
        {"resource of the wrong type", replacing(R"({"include_dms":false})", R"({"include_dms":"no"})")},
        {"account status null", replacing(R"("status":"connected")", R"("status":null)")},
        {"kept_from_before missing", replacing(R"("kept_from_before":true,)", "")},
        {"a member count that is text", replacing(R"({"slack":2})", R"({"slack":"2"})")},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(reads<WyrleConnectedApps>(c.json)) << c.label;
}

// A missing or null connected_with_token falls back on the provider, compared exactly: "figma"
// gives true, while "Figma" and " figma" give false. A boolean in the JSON wins over that default
// in both directions, as the figma row with false and the notion row with true show.
TEST(WyrleAppBinding, AccountsConnectedByTokenDefaultToFigmaAsWritten)
{
    const struct
    {
        const char *provider;
        const char *tokenField;
        bool connectedWithToken;
    } cases[] = {
        {"figma", "", true},
        {"figma", R"(,"connected_with_token":null)", true},
        {"Figma", "", false},
        {" figma", "", false},
        {"slack", "", false},
        {"figma", R"(,"connected_with_token":false)", false},
        {"notion", R"(,"connected_with_token":true)", true},
    };
    for (const auto &c : cases) {
        const ConnectedAccountChoice choice =
            json::decode<ConnectedAccountChoice>(accountChoiceJson(c.provider, c.tokenField));
        EXPECT_EQ(choice.connectedWithToken, c.connectedWithToken) << c.provider << c.tokenField;
        // The fallback of toBool is true, so a key left out of the output would read as true and
        // fail the rows that expect false.
        EXPECT_EQ(choice.toJson().value(u8("connected_with_token")).toBool(true), c.connectedWithToken)
            << "always written, defaulted or not";
    }
}

TEST(WyrleAppBinding, ChoiceCarriesTheExpectedAccountOnlyWhenKnown)
{
    // The page list is present but empty, so it must be written as "pages":[] and not dropped. No
    // expected account is set yet, and its key must not appear.
    WyrleAppChoice choice{.connectedAccountId = u8("a2"),
        .accessMode = WyrleAppAccessMode::readOnly,
        .resourceConfig = {.pages = QList<WyrleAppResources::NotionPage>{}}};
    EXPECT_EQ(choice.toJson(),
        object(R"({"connected_account_id":"a2","access_mode":"read_only","resource_config":{"pages":[]}})"));
    choice.expectedConnectedAccountId = u8("a1");
    choice.accessMode = WyrleAppAccessMode::readWrite;
    // Assigning an empty value drops the page list again, so resource_config shrinks to {} but is
    // itself still written.
    choice.resourceConfig = {};
    EXPECT_EQ(choice.toJson(),
        object(R"({"connected_account_id":"a2","expected_connected_account_id":"a1",)"
               R"("access_mode":"read_write","resource_config":{}})"));

    // Comparing whole arrays fixes both the number of cases and their order, readOnly first.
    EXPECT_EQ(allCases<WyrleAppAccessMode>(),
        (std::array{WyrleAppAccessMode::readOnly, WyrleAppAccessMode::readWrite}));
    // Both hashes use seed 0, so a difference can come only from the mode.
    EXPECT_NE(qHash(WyrleAppAccessMode::readOnly, 0), qHash(WyrleAppAccessMode::readWrite, 0));
}
