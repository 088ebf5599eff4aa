// Device tokens in the secret store, one item per gateway URL and role:
// saved, replaced, read and deleted, and every failure read as nothing.

#include "localagent/openclaw/OpenClawGatewayDeviceTokenStore.h"

#include "platform/secrets/SecretStoreError.h"
#include "tests/localagent/openclaw/OpenClawTestSupport.h"
#include "tests/support/FakeSecretStore.h"

#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QUrl>

using namespace Qt::StringLiterals;

namespace quorell::openclawdevicetokenstoretest {
namespace {

// Saves, reads and removes device tokens through the store over a fake secret store, and checks
// that a token is found again under its own gateway URL and role and not under another. Most tests
// go through the fixture's read and save, which run the store's tasks to their end. Two go below
// them to the raw item, one to see how it is named and written, the other to plant records that do
// not read. Trouble of either kind, a bad record or a failing secret store, must reach the caller
// as no token and not as an error.
const QString tokenService = u"com.quorell.openclaw-gateway-device-token"_s;
const QString operatorRole = u"operator"_s;
const QUrl firstGateway(u"wss://gateway.example/ws"_s);
const QUrl secondGateway(u"ws://127.0.0.1:18789"_s);

// The default scope is for tests that are not about scopes. It still counts in comparisons, as
// tokens are compared with their scopes.
OpenClawGatewayDeviceToken deviceToken(const QString &token, const QStringList &scopes = {u"operator.read"_s})
{
    return OpenClawGatewayDeviceToken{.token = token, .scopes = scopes};
}

class OpenClawGatewayDeviceTokenStoreTest : public ::testing::Test
{
protected:
    std::optional<OpenClawGatewayDeviceToken> read(const QUrl &url, const QString &role = operatorRole)
    {
        return test::runTask(store.read(url, role));
    }
    // Saves for the operator role alone, while read takes a role, so a test can look under one
    // that nothing was saved for.
    void save(const OpenClawGatewayDeviceToken &token, const QUrl &url)
    {
        test::runTask(store.save(token, url, operatorRole));
    }

    test::FakeSecretStore secrets;
    // Built from secrets, so it has to be declared after it.
    OpenClawGatewayDeviceTokenStore store{secrets};
};

TEST_F(OpenClawGatewayDeviceTokenStoreTest, ATokenIsKeptUnderItsURLAndRole)
{
    save(deviceToken(u"token-1"_s, {u"operator.read"_s, u"operator.approvals"_s}), firstGateway);
    EXPECT_EQ(read(firstGateway), deviceToken(u"token-1"_s, {u"operator.read"_s, u"operator.approvals"_s}));
    EXPECT_EQ(read(firstGateway, u"node"_s), std::nullopt);
    // The account is the URL, a "|" and the role. A change to this form would leave tokens already
    // stored where read no longer looks.
    const auto item = secrets.secret(tokenService, u"wss://gateway.example/ws|operator"_s);
    ASSERT_TRUE(item);
    // Compared as parsed JSON, so the order of the keys does not matter, but that of the scopes
    // does.
    EXPECT_EQ(test::jsonObject(item->constData()),
        test::jsonObject(R"({"token":"token-1","scopes":["operator.read","operator.approvals"]})"));
}

TEST_F(OpenClawGatewayDeviceTokenStoreTest, ASecondSaveReplacesTheFirstAndAnEmptyOneSavesNothing)
{
    save(deviceToken(u"token-1"_s), firstGateway);
    save(deviceToken(u"token-2"_s), firstGateway);
    EXPECT_EQ(read(firstGateway), deviceToken(u"token-2"_s));
    // An empty token is no way to delete: the save is skipped and token-2 stays. Deleting is left
    // to remove.
    save(deviceToken(QString()), firstGateway);
    EXPECT_EQ(read(firstGateway), deviceToken(u"token-2"_s));
}

TEST_F(OpenClawGatewayDeviceTokenStoreTest, GatewaysKeepTheirOwnTokens)
{
    save(deviceToken(u"first"_s), firstGateway);
    save(deviceToken(u"second"_s), secondGateway);
    test::runTask(store.remove(firstGateway, operatorRole));
    EXPECT_EQ(read(firstGateway), std::nullopt);
    EXPECT_EQ(read(secondGateway), deviceToken(u"second"_s));
}

TEST_F(OpenClawGatewayDeviceTokenStoreTest, ARecordThatDoesNotReadIsNoToken)
{
    const QString account = OpenClawGatewayDeviceTokenStore::account(firstGateway, operatorRole);
    // One bad part makes the whole record no token: a scope that is a number is not just left out.
    // An empty list of scopes is no fault in itself; the first record fails for its empty token.
    for (const char *record : {R"({"token":"","scopes":[]})", R"({"token":"t"})", R"({"token":"t","scopes":[1]})",
             R"({"token":7,"scopes":[]})", "not json"}) {
        SCOPED_TRACE(record);
        secrets.setSecret(tokenService, account, QByteArray(record));
        EXPECT_EQ(read(firstGateway), std::nullopt);
    }
}

TEST_F(OpenClawGatewayDeviceTokenStoreTest, AFailingSecretStoreIsNoTokenAndChangesNothing)
{
    save(deviceToken(u"kept"_s), firstGateway);
    secrets.setFailure(SecretStoreError::Kind::noBackend);
    EXPECT_EQ(read(firstGateway), std::nullopt);
    // This save and the remove after it must end without an error, and neither may be put off
    // until the store works again. That is why the read at the end still finds "kept".
    save(deviceToken(u"lost"_s), firstGateway);
    test::runTask(store.remove(firstGateway, operatorRole));
    secrets.setFailure(std::nullopt);
    EXPECT_EQ(read(firstGateway), deviceToken(u"kept"_s));
}

} // namespace
} // namespace quorell::openclawdevicetokenstoretest
