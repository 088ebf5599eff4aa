// The staged invitation token in the secret store, and the carry-over of a
// token older versions kept in the user defaults.

#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"

#include "base/async/TaskHandle.h"
#include "platform/secrets/SecretStoreError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Store = KeychainStagedWyrleInviteTokenStore;

// Each test drives a token store built over a fake secret store and fake user defaults, then looks
// at the fakes to see what the store left in them. item() reads the raw bytes held under the
// store's service and account, while load() goes through the store and waits for its task, so what
// is held and what is reported can be checked apart. The fakes are declared before the store,
// which is built from them and is destroyed first.
class KeychainStagedWyrleInviteTokenStoreTest : public ::testing::Test
{
protected:
    test::FakeSecretStore secrets;
    test::FakeUserDefaults defaults;
    Store store{secrets, defaults};

    std::optional<QByteArray> item() const { return secrets.secret(Store::service, Store::account); }
    std::optional<QString> load() { return test::runTask(store.loadToken()); }
};

TEST_F(KeychainStagedWyrleInviteTokenStoreTest, SavesReplacesAndClearsOneItem)
{
    test::runTask(store.saveToken(QStringLiteral("first")));
    EXPECT_EQ(item(), QByteArray("first"));
    EXPECT_EQ(load(), QStringLiteral("first"));

    test::runTask(store.saveToken(QStringLiteral("zweitë")));
    EXPECT_EQ(load(), QStringLiteral("zweitë"));

    // The clear has to remove the defaults key along with the item, even when the value under it
    // is empty and a load would leave it alone.
    defaults.setString(Store::legacyDefaultsKey, QString());
    test::runTask(store.clearToken());
    EXPECT_EQ(item(), std::nullopt);
    EXPECT_FALSE(defaults.contains(Store::legacyDefaultsKey));
    EXPECT_EQ(load(), std::nullopt);
}

TEST_F(KeychainStagedWyrleInviteTokenStoreTest, OperationsApplyInTheOrderAsked)
{
    // Neither awaited: the clear asked last must win.
    startTaskNow([this](CancellationToken) { return store.saveToken(QStringLiteral("tok")); });
    startTaskNow([this](CancellationToken) { return store.clearToken(); });
    // This load is asked third and awaited, so the save and the clear have had their turns when it
    // returns. Had the clear run before the save, it would give "tok".
    EXPECT_EQ(load(), std::nullopt);
}

// The root closes the store before its keyring and settings go: an
// operation still waiting for its turn then touches neither.
TEST_F(KeychainStagedWyrleInviteTokenStoreTest, OnceClosedWaitingOperationsTouchNothing)
{
    secrets.setSecret(Store::service, Store::account, "tok");
    defaults.setString(Store::legacyDefaultsKey, QString());
    bool loaded = false;
    startTaskNow([this, &loaded](CancellationToken) -> QCoro::Task<void> {
        co_await store.loadToken();
        loaded = true;
    });
    startTaskNow([this](CancellationToken) { return store.clearToken(); });
    startTaskNow([this](CancellationToken) { return store.saveToken(QStringLiteral("new")); });
    store.close();
    // A load caught by the close must still finish; otherwise its caller would wait forever.
    ASSERT_TRUE(test::pumpUntil([&] { return loaded; }));
    // Nobody awaits the clear and the save, so more events are run to give them their chance to do
    // harm before the checks.
    test::pumpEvents();
    EXPECT_EQ(item(), QByteArray("tok"));
    EXPECT_TRUE(defaults.contains(Store::legacyDefaultsKey));
}

TEST_F(KeychainStagedWyrleInviteTokenStoreTest, LegacyTokenMovesIntoTheSecretStore)
{
    secrets.setSecret(Store::service, Store::account, "older");
    defaults.setString(Store::legacyDefaultsKey, QStringLiteral("legacy"));

    EXPECT_EQ(load(), QStringLiteral("legacy")) << "the carried-over token replaces the staged one";
    EXPECT_EQ(item(), QByteArray("legacy"));
    EXPECT_FALSE(defaults.contains(Store::legacyDefaultsKey));
}

TEST_F(KeychainStagedWyrleInviteTokenStoreTest, EmptyLegacyValueStaysAndOnlyTheItemIsRead)
{
    secrets.setSecret(Store::service, Store::account, "kept");
    defaults.setString(Store::legacyDefaultsKey, QString());

    EXPECT_EQ(load(), QStringLiteral("kept"));
    EXPECT_TRUE(defaults.contains(Store::legacyDefaultsKey));
}

TEST_F(KeychainStagedWyrleInviteTokenStoreTest, UnreadableItemsAndFailuresCountAsNone)
{
    secrets.setSecret(Store::service, Store::account, QByteArray());
    EXPECT_EQ(load(), std::nullopt) << "empty";
    // The length is passed explicitly: 0xff and 0xfe, which never occur in UTF-8, then a space and
    // "tok" make 6 bytes.
    secrets.setSecret(Store::service, Store::account, QByteArray("\xff\xfe tok", 6));
    EXPECT_EQ(load(), std::nullopt) << "not UTF-8";

    secrets.setSecret(Store::service, Store::account, "tok");
    secrets.setFailure(SecretStoreError::Kind::noBackend);
    EXPECT_EQ(load(), std::nullopt);
    // With the backend failing, neither the save nor the clear may throw to its caller.
    test::runTask(store.saveToken(QStringLiteral("other")));
    test::runTask(store.clearToken());
    EXPECT_EQ(item(), QByteArray("tok")) << "a failed write or delete leaves what the store holds";
}

} // namespace
} // namespace quorell
