#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/time/Clock.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/info/BuildInfoDictionary.h"
#include "platform/net/HTTPTransport.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <optional>

namespace quorell::bench {

inline const QString kBenchUserId = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
inline const QString kBenchFirebaseUserId = QStringLiteral("bench-identity-user");
// The large workspace's shape: 5,000 threads in all.
inline constexpr int kWyrles = 50;
inline constexpr int kThreadsPerWyrle = 100;

// How much each thread carries: plain, or the agent and Claude
// settings of a busy workspace's lists.
enum class BenchThreads { plain, detailed };

// The bootstrap reply of a large workspace: 50 wyrles of 100 threads, 6
// members and 3 agents each, 40 provider accounts, a few cached messages,
// running turns and automations; compact JSON.
QByteArray benchBootstrapJson(BenchThreads detail = BenchThreads::plain);

class BenchAppState final : public WorkspaceAppState
{
public:
    void setWyrles(const QList<Wyrle> &) override {}
    std::optional<QString> selectedWyrleId() const override { return std::nullopt; }
    void clearSelectedWyrle() override {}
    std::optional<QString> selectedThreadWyrleId() const override { return std::nullopt; }
    void clearSelectedThread() override {}
    void loadOnboardingCompletion(const QString &) override {}
    bool hasCompletedOnboarding() const override { return false; }
    void setHasCompletedOnboarding(bool) override {}
};

// A store over a temporary data folder, signed in; it sends nothing.
struct BenchWorkspace
{
    BenchWorkspace();

    // Decodes and applies a bootstrap reply as a refresh does.
    void apply(const QByteArray &bootstrap);

    QTemporaryDir folder;
    SystemClock clock;
    BuildInfoDictionary info;
    SettingsUserDefaults defaults{folder.filePath(QStringLiteral("settings.ini"))};
    InstallationId installationId{defaults};
    ServerClock serverClock;
    net::HTTPTransport transport;
    APIClient api{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = info,
        .installationId = installationId,
        .currentFirebaseUserID = [] { return std::optional<QString>(kBenchFirebaseUserId); },
        .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { co_return QString(); },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
    BenchAppState appState;
    // SignedInAs reads the uid it is given at each call: it must live here.
    std::optional<QString> signedInUid = kBenchFirebaseUserId;
    test::SignedInAs signedIn{signedInUid};
    WorkspaceStore store{{
        .signedIn = signedIn.account(),
        .snapshotDirectoryOverride = std::nullopt,
        .appDataFolder = folder.path(),
        .clock = clock,
        .api = api,
        .info = info,
        .appState = appState,
    }};
};

// Applies the large bootstrap to the workspace and waits for the snapshot
// file it leaves; the file's bytes.
QByteArray benchSnapshotBytes(BenchWorkspace &workspace, BenchThreads detail = BenchThreads::plain);

} // namespace quorell::bench
