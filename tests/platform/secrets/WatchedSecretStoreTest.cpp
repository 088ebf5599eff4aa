/*
 * Wraps a FakeSecretStore in a WatchedSecretStore and checks when the afterWorking callback fires.
 * Calls go through the wrapper, while the inner store is used directly to inject failures and to
 * see what was really kept. A read that finds a secret and a successful write count as signs of
 * work; empty answers and errors do not.
 */
#include "platform/secrets/WatchedSecretStore.h"

#include "platform/secrets/SecretStoreError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::runTask;

const QString watchedService = QStringLiteral("svc");

TEST(WatchedSecretStore, TellsOnlyOfOperationsThatShowTheKeyringAtWork)
{
    test::FakeSecretStore inner;
    WatchedSecretStore store(inner);
    int worked = 0;
    store.setAfterWorking([&worked] { ++worked; });

    // Nothing found and nothing removed: a locked keyring answers so too.
    EXPECT_EQ(runTask(store.read(watchedService, QStringLiteral("a"))), std::nullopt);
    runTask(store.remove(watchedService, QStringLiteral("a")));
    EXPECT_EQ(worked, 0);

    runTask(store.write(watchedService, QStringLiteral("a"), QByteArrayLiteral("s")));
    EXPECT_EQ(worked, 1);
    EXPECT_EQ(runTask(store.read(watchedService, QStringLiteral("a"))), QByteArrayLiteral("s"));
    EXPECT_EQ(worked, 2);

    // A failure passes through as it was, and shows nothing.
    inner.setFailure(SecretStoreError::Kind::locked);
    try {
        runTask(store.write(watchedService, QStringLiteral("a"), QByteArrayLiteral("t")));
        ADD_FAILURE() << "the write succeeded";
    } catch (const SecretStoreError &error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::locked);
    }
    // Still 2, from the earlier write and the successful read.
    EXPECT_EQ(worked, 2);
    // The failed write of "t" left the earlier "s" in place.
    EXPECT_EQ(inner.secret(watchedService, QStringLiteral("a")), QByteArrayLiteral("s"));
}

TEST(WatchedSecretStore, AnAnswerAfterTheStoreWentTellsNobody)
{
    // Declared first so that it outlives the wrapper, which the pending write still needs after
    // the reset.
    test::FakeSecretStore inner;
    auto store = std::make_unique<WatchedSecretStore>(inner);
    bool told = false;
    store->setAfterWorking([&told] { told = true; });
    auto writing = store->write(watchedService, QStringLiteral("a"), QByteArrayLiteral("s"));
    // The fake finishes its operations later, so the wrapper is destroyed while the write is
    // pending. The write must still reach the inner store, but the callback must stay silent.
    store.reset();
    runTask(std::move(writing));
    EXPECT_FALSE(told);
    EXPECT_EQ(inner.secret(watchedService, QStringLiteral("a")), QByteArrayLiteral("s"));
}

} // namespace
} // namespace quorell
