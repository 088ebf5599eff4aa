#pragma once

#include "base/ref/OptionalRef.h"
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

    void TearDown() override
    {
        store->waitForPendingWrites();
        signedInStore = std::nullopt;
        store.reset();
    }

    QTemporaryDir dataFolder;
    RecordingWorkspaceAppState appState;
    SignedInAs signedInAs{signedIn};
    std::unique_ptr<WorkspaceStore> store;
    // The store as the root's objects reach it while uid-1 is signed in.
    OptionalRef<WorkspaceStore> signedInStore;
};

} // namespace quorell::test
