#pragma once

#include "bench/BenchClient.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <optional>

namespace quorell::bench {

inline const QString kBenchUserId = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
// The identity uid SignedInClient signs its requests for.
inline const QString kBenchFirebaseUserId = QStringLiteral("uid-bench");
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

// A store over a temporary data folder, signed in as the client's user; its
// requests go to the backend given, by default to a port nobody listens on.
struct BenchWorkspace
{
    explicit BenchWorkspace(const QUrl &backend = QUrl(QStringLiteral("http://127.0.0.1:9")));

    // Decodes and applies a bootstrap reply as a refresh does, with Qt's
    // parser or, as the app's refresh, simdjson.
    enum class Parser { qt, simdjson };
    void apply(const QByteArray &bootstrap, Parser parser = Parser::qt);

    QTemporaryDir folder;
    SignedInClient api;
    BenchAppState appState;
    // SignedInAs reads the uid it is given at each call: it must live here.
    std::optional<QString> signedInUid = kBenchFirebaseUserId;
    test::SignedInAs signedIn{signedInUid};
    WorkspaceStore store{{
        .signedIn = signedIn.account(),
        .snapshotDirectoryOverride = std::nullopt,
        .appDataFolder = folder.path(),
        .clock = api.clock,
        .api = api.client,
        .info = api.info,
        .appState = appState,
    }};
};

// Applies the large bootstrap to the workspace and waits for the snapshot
// file it leaves; the file's bytes.
QByteArray benchSnapshotBytes(BenchWorkspace &workspace, BenchThreads detail = BenchThreads::plain);

} // namespace quorell::bench
