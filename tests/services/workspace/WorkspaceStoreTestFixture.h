#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/async/SharedCompletion.h"
#include "platform/net/HTTPTransport.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/services/workspace/RecordingWorkspaceAppState.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace quorell::test {

// A workspace store over a temporary data folder, with the signed-in
// identity id in signedIn and a recording app state. The API client has no
// backend: tests that send give info a base URL first; it sends an ID token
// for whoever is signed in (holdNextIdToken delays one).
class WorkspaceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dataFolder.isValid()); }

    // The store, made on first use from dependencies().
    WorkspaceStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<WorkspaceStore>(dependencies());
        return *m_store;
    }
    // What store() is made from; a test changes fields before its first use.
    WorkspaceStore::Dependencies dependencies()
    {
        return WorkspaceStore::Dependencies{
            .signedIn = signedInAs.account(),
            .snapshotDirectoryOverride = std::nullopt,
            .appDataFolder = dataFolder.path(),
            .clock = clock,
            .api = api,
            .info = info,
            .appState = appState,
        };
    }
    void destroyStore() { m_store.reset(); }

    // The default snapshot folder.
    QString snapshotFolder() const { return dataFolder.filePath(QStringLiteral("Quorell")); }

    QTemporaryDir dataFolder;
    std::optional<QString> signedIn;
    SignedInAs signedInAs{signedIn};
    FakeClock clock;
    FakeInfoDictionary info;
    FakeUserDefaults defaults;
    InstallationId installationId{defaults};
    ServerClock serverClock;
    net::HTTPTransport transport;
    APIClient api{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = info,
        .installationId = installationId,
        .currentFirebaseUserID = [this] { return signedIn; },
        .idToken = [this](QString uid) -> QCoro::Task<std::optional<QString>> {
            if (const auto gate = std::exchange(holdNextIdToken, std::nullopt))
                co_await gate->wait();
            co_return uid == signedIn ? std::optional<QString>(QStringLiteral("id-token-") + uid) : std::nullopt;
        },
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { co_return QString(); },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
    RecordingWorkspaceAppState appState;
    // When set, the next request waits for it before it gets its ID token,
    // as it may while the identity service refreshes the token.
    std::optional<SharedCompletion<>> holdNextIdToken;

private:
    std::unique_ptr<WorkspaceStore> m_store;
};

} // namespace quorell::test
