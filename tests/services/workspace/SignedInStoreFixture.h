#pragma once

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
    }

    void TearDown() override
    {
        store->waitForPendingWrites();
        store.reset();
    }

    QTemporaryDir dataFolder;
    RecordingWorkspaceAppState appState;
    SignedInAs signedInAs{signedIn};
    std::unique_ptr<WorkspaceStore> store;
};

} // namespace quorell::test
