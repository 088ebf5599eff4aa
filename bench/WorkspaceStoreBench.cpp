#include "bench/RunTask.h"
#include "bench/Targets.h"
#include "bench/WorkspaceStoreBenchData.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "base/json/Document.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "tools/fakebackend/FakeBackend.h"
#include "viewmodels/approvals/ThreadPlaceLabels.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace quorell;
using namespace quorell::bench;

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

// The reply decoded with simdjson, as the app's refresh decodes it off the
// main thread.
void WorkspaceBootstrap_decodeSimdjson(benchmark::State &state)
{
    const QByteArray bytes = benchBootstrapJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decodeFast<WorkspaceBootstrapAPI::Response>(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Decoding the reply and merging it into the store; the snapshot it hands to
// the writer thread is written outside the timing.
void WorkspaceBootstrap_apply(benchmark::State &state, BenchWorkspace::Parser parser)
{
    const QByteArray bytes = benchBootstrapJson();
    BenchWorkspace workspace;
    for (auto _ : state) {
        workspace.apply(bytes, parser);
        state.PauseTiming();
        // The waiting-work refresh each apply starts, and the write, which
        // would otherwise take a core from the next apply.
        QCoreApplication::processEvents();
        workspace.store.waitForPendingWrites();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A refresh as a launch runs it: the request to a backend on loopback, the
// reply decoded and applied. The CPU column is the main thread's alone: the
// part of the refresh that holds the window's event loop.
void WorkspaceBootstrap_refresh(benchmark::State &state)
{
    const QByteArray bytes = benchBootstrapJson();
    fake::FakeBackend backend;
    if (!backend.listen())
        return state.SkipWithError("the backend could not listen");
    backend.on("GET", "/api/v1/auth/workspace-bootstrap")
        .always(fake::Reply::text(bytes, QByteArrayLiteral("application/json")));
    BenchWorkspace workspace(backend.baseUrl());
    WorkspaceStore &store = workspace.store;
    for (auto _ : state) {
        if (!runTask(store.refreshBootstrap())) {
            state.SkipWithError("the refresh was not applied");
            break;
        }
        state.PauseTiming();
        QCoreApplication::processEvents();
        store.waitForPendingWrites();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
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

// A screen of waiting cards: the labels of 100 threads spread over the
// wyrles, each found by its id among the large workspace's 5,000.
constexpr int kLabelledThreads = 100;

QStringList labelledThreadIds(const WorkspaceStore &store)
{
    QStringList ids;
    const QList<Wyrle> &wyrles = store.wyrles();
    for (int i = 0; i < kLabelledThreads; ++i) {
        const QList<Thread> threads = store.contents().threadsByWyrleId().value(wyrles.at(i % wyrles.size()).id);
        ids.append(threads.at((i * 37) % threads.size()).id);
    }
    return ids;
}

// What the labels cost at least: each id looked up in a table made beforehand.
void SourceLabels_floor(benchmark::State &state)
{
    BenchWorkspace workspace;
    workspace.apply(benchBootstrapJson());
    QHash<QString, Thread> byId;
    for (const QList<Thread> &threads : workspace.store.contents().threadsByWyrleId())
        for (const Thread &thread : threads)
            byId.insert(thread.id, thread);
    const QStringList ids = labelledThreadIds(workspace.store);
    for (auto _ : state) {
        for (const QString &id : ids)
            benchmark::DoNotOptimize(byId.value(id).title);
    }
}

// The labels of a turn approval's card, as the activity rows ask them.
void SourceLabels_threadPlace(benchmark::State &state)
{
    BenchWorkspace workspace;
    workspace.apply(benchBootstrapJson());
    const QStringList ids = labelledThreadIds(workspace.store);
    for (auto _ : state) {
        for (const QString &id : ids)
            benchmark::DoNotOptimize(threadPlaceLabels(id, workspace.store));
    }
}

} // namespace

BENCHMARK(WorkspaceBootstrap_floor)->Name("WorkspaceBootstrap/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceBootstrap_decode)->Name("WorkspaceBootstrap/decode")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceBootstrap_decodeSimdjson)->Name("WorkspaceBootstrap/decode_simdjson")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkspaceBootstrap_apply, qt, BenchWorkspace::Parser::qt)
    ->Name("WorkspaceBootstrap/apply")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorkspaceBootstrap_apply, simdjson, BenchWorkspace::Parser::simdjson)
    ->Name("WorkspaceBootstrap/apply_simdjson")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceBootstrap_refresh)->Name("WorkspaceBootstrap/refresh")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceSnapshot_floor)->Name("WorkspaceSnapshot/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceSnapshot_load)->Name("WorkspaceSnapshot/load")->Unit(benchmark::kMillisecond);
BENCHMARK(SourceLabels_floor)->Name("SourceLabels/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(SourceLabels_threadPlace)->Name("SourceLabels/threadPlace")->Unit(benchmark::kMicrosecond);

const bench::Targets workspaceBootstrapTargets{
    bench::atMostTimes("WorkspaceBootstrap/apply", 2.0, "WorkspaceBootstrap/floor"),
    bench::atMostTimes("WorkspaceBootstrap/apply_simdjson", 1.2, "WorkspaceBootstrap/floor"),
};
