#pragma once

#include "base/ref/OptionalRef.h"
#include "services/account/CurrentAccount.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/services/workspace/RecordingWorkspaceAppState.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace quorell::test {

// A workspace store of "uid-1" over the API client fixture's client, in a
// temporary data folder. A test that makes objects over the store destroys
// them before it calls TearDown.
class SignedInStoreFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        ASSERT_TRUE(dataFolder.isValid());
        account.signIn(QStringLiteral("uid-1"));
        makeStore();
    }

    // uid-1 signs out and in again: its session and store go, and a new
    // store starts afresh for it.
    void signInAgain()
    {
        store->waitForPendingWrites();
        signedInStore = std::nullopt;
        store.reset();
        account.signOut();
        account.signIn(QStringLiteral("uid-1"));
        makeStore();
    }

    void TearDown() override
    {
        store->waitForPendingWrites();
        signedInStore = std::nullopt;
        store.reset();
    }

private:
    void makeStore()
    {
        store = std::make_unique<WorkspaceStore>(WorkspaceStore::Dependencies{
            .signedIn = signedInAs.account(),
            .snapshotDirectoryOverride = std::nullopt,
            .appDataFolder = dataFolder.path(),
            .clock = clock,
            .api = *client,
            .info = info,
            .appState = appState,
        });
        store->switchAccount(QStringLiteral("uid-1"));
        signedInStore = *store;
    }

protected:
    QTemporaryDir dataFolder;
    RecordingWorkspaceAppState appState;
    SignedInAs signedInAs{signedIn};
    // uid-1's session, which the store belongs to.
    CurrentAccount account{[](AccountSession &) {}};
    std::unique_ptr<WorkspaceStore> store;
    // The store as the root's objects reach it while uid-1 is signed in.
    OptionalRef<WorkspaceStore> signedInStore;
};

} // namespace quorell::test
