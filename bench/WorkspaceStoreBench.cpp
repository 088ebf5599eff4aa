#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/json/Document.h"
#include "base/time/Clock.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/info/BuildInfoDictionary.h"
#include "platform/net/HTTPTransport.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspaceSnapshotFiles.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/services/auth/SignedInAs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace quorell;

// A large workspace: 50 wyrles of 100 threads, 6 members and 3 agents each
// (5,000 threads, 300 members), 40 provider accounts, a few cached messages,
// running turns and automations.
constexpr int kWyrles = 50;
constexpr int kThreadsPerWyrle = 100;
constexpr int kMembersPerWyrle = 6;
constexpr int kRolesPerWyrle = 3;
constexpr int kProviderAccounts = 40;

const QString kBenchUserId = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
const QString kBenchFirebaseUserId = QStringLiteral("bench-identity-user");

QString benchId(const char *prefix, int i)
{
    return QStringLiteral("%1-7425-40de-944b-%2").arg(QLatin1StringView(prefix)).arg(i, 12, 10, QLatin1Char('0'));
}

QString benchTime(int minutes)
{
    return QDateTime(QDate(2026, 11, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(minutes) * 60)
        .toString(Qt::ISODate);
}

QJsonObject benchWyrle(int w)
{
    return QJsonObject{
        {QStringLiteral("id"), benchId("wyrle000", w)},
        {QStringLiteral("name"), QStringLiteral("Wyrle ") + QString::number(w)},
        {QStringLiteral("wyrle_type"), w == 0 ? QStringLiteral("personal") : QStringLiteral("shared")},
        {QStringLiteral("owner_id"), kBenchUserId},
        {QStringLiteral("model_context"), QStringLiteral("Plans, people and open questions of wyrle ") + QString::number(w)},
        {QStringLiteral("thread_count"), kThreadsPerWyrle},
        {QStringLiteral("is_default"), w == 0},
        {QStringLiteral("created_at"), benchTime(w)},
        {QStringLiteral("updated_at"), benchTime(w + 1000)},
    };
}

QJsonObject benchThread(int w, int t)
{
    const int i = w * kThreadsPerWyrle + t;
    return QJsonObject{
        {QStringLiteral("id"), benchId("thread00", i)},
        {QStringLiteral("user_id"), kBenchUserId},
        {QStringLiteral("wyrle_id"), benchId("wyrle000", w)},
        {QStringLiteral("title"), QStringLiteral("Café roadmap review #") + QString::number(i)},
        {QStringLiteral("agent_name"), QStringLiteral("Research agent")},
        {QStringLiteral("is_pinned"), t % 17 == 0},
        {QStringLiteral("is_archived"), t % 23 == 0},
        {QStringLiteral("message_count"), t * 3},
        {QStringLiteral("created_at"), benchTime(i)},
        {QStringLiteral("updated_at"), benchTime(i + 20)},
        {QStringLiteral("last_message_at"), benchTime((i * 7919) % 100000)},
        {QStringLiteral("latest_turn"), QJsonObject{{QStringLiteral("turn_id"), benchId("turn0000", i)},
                                                    {QStringLiteral("status"), QStringLiteral("completed")}}},
    };
}

QJsonObject benchMember(int w, int m)
{
    return QJsonObject{{QStringLiteral("user_id"), benchId("member00", (w * kMembersPerWyrle + m) % 120)},
                       {QStringLiteral("role"), m == 0 ? QStringLiteral("owner") : QStringLiteral("member")},
                       {QStringLiteral("joined_at"), benchTime(m)}};
}

QJsonObject benchRole(int w, int r)
{
    return QJsonObject{
        {QStringLiteral("id"), benchId("role0000", w * kRolesPerWyrle + r)},
        {QStringLiteral("wyrle_id"), benchId("wyrle000", w)},
        {QStringLiteral("name"), QStringLiteral("Scout")},
        {QStringLiteral("system_prompt"), QStringLiteral("You research quietly and answer in short paragraphs.")},
        {QStringLiteral("created_by"), kBenchUserId},
        {QStringLiteral("created_at"), benchTime(r)},
        {QStringLiteral("updated_at"), benchTime(r + 1)},
    };
}

QJsonObject benchAccount(int a)
{
    return QJsonObject{{QStringLiteral("id"), benchId("account0", a)},
                       {QStringLiteral("provider"), a % 2 ? QStringLiteral("openai") : QStringLiteral("anthropic")},
                       {QStringLiteral("display_name"), QStringLiteral("Account ") + QString::number(a)},
                       {QStringLiteral("status"), QStringLiteral("healthy")},
                       {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat"), QStringLiteral("tools")}}};
}

QByteArray benchBootstrapJson()
{
    QJsonArray wyrles;
    QJsonObject threads;
    QJsonObject members;
    QJsonObject roles;
    QJsonObject hubs;
    QJsonArray recent;
    for (int w = 0; w < kWyrles; ++w) {
        const QString id = benchId("wyrle000", w);
        wyrles.append(benchWyrle(w));
        QJsonArray ofWyrle;
        for (int t = 0; t < kThreadsPerWyrle; ++t)
            ofWyrle.append(benchThread(w, t));
        threads.insert(id, ofWyrle);
        QJsonArray memberList;
        for (int m = 0; m < kMembersPerWyrle; ++m)
            memberList.append(benchMember(w, m));
        members.insert(id, memberList);
        QJsonArray roleList;
        for (int r = 0; r < kRolesPerWyrle; ++r)
            roleList.append(benchRole(w, r));
        roles.insert(id, roleList);
        hubs.insert(id, QJsonObject{{QStringLiteral("memory_chunk_count"), w * 4},
                                    {QStringLiteral("pending_proposal_count"), w % 3}});
    }
    hubs.insert(QStringLiteral("personal"),
                QJsonObject{{QStringLiteral("memory_chunk_count"), 12}, {QStringLiteral("pending_proposal_count"), 1}});
    for (int t = 0; t < 10; ++t)
        recent.append(benchThread(t, 1));
    QJsonArray accounts;
    for (int a = 0; a < kProviderAccounts; ++a)
        accounts.append(benchAccount(a));
    QJsonObject messages;
    QJsonArray turns;
    for (int t = 0; t < 10; ++t) {
        const QString threadId = benchId("thread00", t * kThreadsPerWyrle + 1);
        QJsonArray ofThread;
        for (int m = 0; m < 5; ++m) {
            ofThread.append(QJsonObject{{QStringLiteral("id"), benchId("message0", t * 5 + m)},
                                        {QStringLiteral("thread_id"), threadId},
                                        {QStringLiteral("role"), m % 2 ? QStringLiteral("assistant") : QStringLiteral("user")},
                                        {QStringLiteral("content"), QStringLiteral("A message of some length about the plan.")},
                                        {QStringLiteral("created_at"), benchTime(m)}});
        }
        messages.insert(threadId, ofThread);
        turns.append(QJsonObject{{QStringLiteral("turn_id"), benchId("running0", t)}, {QStringLiteral("thread_id"), threadId},
                                 {QStringLiteral("status"), QStringLiteral("running")}, {QStringLiteral("state"), QJsonObject()},
                                 {QStringLiteral("version"), 1}, {QStringLiteral("has_pending_approval"), false},
                                 {QStringLiteral("has_pending_clarification"), false}});
    }
    const QJsonObject user{{QStringLiteral("id"), kBenchUserId}, {QStringLiteral("email"), QStringLiteral("bench@example.com")},
                           {QStringLiteral("name"), QStringLiteral("Bench User")}};
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("bootstrap_version"), 2},
                             {QStringLiteral("user"), user},
                             {QStringLiteral("provider_accounts"), accounts},
                             {QStringLiteral("wyrles"), wyrles},
                             {QStringLiteral("threads_by_wyrle_id"), threads},
                             {QStringLiteral("roles_by_wyrle_id"), roles},
                             {QStringLiteral("members_by_wyrle_id"), members},
                             {QStringLiteral("recent_threads"), recent},
                             {QStringLiteral("messages_by_thread_id"), messages},
                             {QStringLiteral("active_turns"), turns},
                             {QStringLiteral("scheduled_tasks"), QJsonArray()},
                             {QStringLiteral("hub_summary_by_wyrle_id"), hubs},
                             {QStringLiteral("minimum_build"), 1},
                             {QStringLiteral("changes_cursor"), 42},
                             {QStringLiteral("epoch"), QStringLiteral("bench")},
                             {QStringLiteral("changes_enabled"), true},
                         })
        .toJson(QJsonDocument::Compact);
}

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
    BenchWorkspace()
    {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        // As a refresh does before it captures the fences.
        store.switchAccount(kBenchFirebaseUserId);
    }

    void apply(const QByteArray &bootstrap)
    {
        const auto reply = json::decode<WorkspaceBootstrapAPI::Response>(bootstrap);
        store.applyBootstrap(reply, kBenchFirebaseUserId, store.wyrleReconciliationFence().mutationGeneration,
                             store.threadCacheGenerationFence().sequence, clock.now());
    }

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
    test::SignedInAs signedIn{kBenchFirebaseUserId};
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

void WorkspaceBootstrap_floor(benchmark::State &state)
{
    const QByteArray bytes = benchBootstrapJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["bootstrap_bytes"] = double(bytes.size());
}

// Decoding the reply alone, to tell its share of the apply.
void WorkspaceBootstrap_decode(benchmark::State &state)
{
    const QByteArray bytes = benchBootstrapJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decode<WorkspaceBootstrapAPI::Response>(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Decoding the reply and merging it into the store on the main thread; the
// snapshot it hands to the writer thread is written outside the timing.
void WorkspaceBootstrap_apply(benchmark::State &state)
{
    const QByteArray bytes = benchBootstrapJson();
    BenchWorkspace workspace;
    for (auto _ : state) {
        workspace.apply(bytes);
        state.PauseTiming();
        // The waiting-work refresh each apply starts, and the write, which
        // would otherwise take a core from the next apply.
        QCoreApplication::processEvents();
        workspace.store.waitForPendingWrites();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The snapshot file the bootstrap leaves, and its bytes.
QByteArray benchSnapshotBytes(BenchWorkspace &workspace)
{
    workspace.apply(benchBootstrapJson());
    QCoreApplication::processEvents();
    workspace.store.waitForPendingWrites();
    QFile file(QDir(workspace.store.snapshotDirectory()).filePath(WorkspaceSnapshotFiles::fileNameFor(kBenchUserId)));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no snapshot written");
    return file.readAll();
}

void WorkspaceSnapshot_floor(benchmark::State &state)
{
    BenchWorkspace workspace;
    const QByteArray bytes = benchSnapshotBytes(workspace);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["snapshot_bytes"] = double(bytes.size());
}

// A launch's load: the folder listed, the file read and decoded strictly.
void WorkspaceSnapshot_load(benchmark::State &state)
{
    BenchWorkspace workspace;
    const QByteArray bytes = benchSnapshotBytes(workspace);
    for (auto _ : state) {
        const std::optional<WorkspaceDiskSnapshot> snapshot = workspace.store.loadDiskSnapshot(kBenchFirebaseUserId);
        if (!snapshot)
            state.SkipWithError("the snapshot did not load");
        benchmark::DoNotOptimize(snapshot);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["snapshot_bytes"] = double(bytes.size());
}

} // namespace

BENCHMARK(WorkspaceBootstrap_floor)->Name("WorkspaceBootstrap/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceBootstrap_decode)->Name("WorkspaceBootstrap/decode")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceBootstrap_apply)->Name("WorkspaceBootstrap/apply")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceSnapshot_floor)->Name("WorkspaceSnapshot/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceSnapshot_load)->Name("WorkspaceSnapshot/load")->Unit(benchmark::kMillisecond);
