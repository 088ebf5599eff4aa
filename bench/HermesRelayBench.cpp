#include "bench/BenchClient.h"
#include "bench/Targets.h"
#include "localagent/hermes/HermesLocalRun.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

// A relayed Hermes run streaming answer text (the argument: how many
// deltas) while the backend holds its reply to the run's first push, then
// sending what queued once the reply comes: the deltas merged behind the
// fact in flight and pushed through the API client to the fake backend on
// loopback. The counter "pushes" is the requests of one round; merging
// keeps it at two. The floor is the same outcome made by bare library
// calls: the deltas' texts appended to one string, the batch of that one
// fact encoded, and one QNetworkAccessManager POST of it to the same route.
namespace {

using namespace quorell;
using namespace std::chrono_literals;

const QString hermesRelayBenchTurn = QStringLiteral("7e6c1b2a-9f4d-4c3b-8a21-0d5e6f708192");

// Deltas as a token stream sends them: a word or a piece of one each.
const QList<QJsonObject> &hermesRelayBenchDeltas(int count)
{
    static std::map<int, QList<QJsonObject>> made;
    auto [found, inserted] = made.try_emplace(count);
    if (inserted) {
        static const char *const words[] = {"The ", "rep", "ort ", "shows ", "a ", "steady ", "rise ", "in ", "café ",
            "rev", "enue ", "— ", "12% ", "over ", "the ", "quarter. "};
        found->second.reserve(count);
        for (int i = 0; i < count; ++i)
            found->second.append(QJsonObject{{QStringLiteral("event"), QStringLiteral("message.delta")},
                {QStringLiteral("delta"), QString::fromUtf8(words[i % 16])},
                {QStringLiteral("run_id"), QStringLiteral("run_bench")}});
    }
    return found->second;
}

// Waits in the event loop, without spinning, until done holds; false after
// a minute.
bool hermesRelayBenchPumpUntil(const std::function<bool()> &done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(60s);
    while (!done()) {
        if (!deadline.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The backend's facts route, answering each push with its last p.
fake::Route &hermesRelayBenchFactsRoute(fake::FakeBackend &backend)
{
    fake::Route &facts = backend.on("POST", "/api/v1/turns/{id}/facts");
    facts.always([](const fake::Request &request) {
        const QJsonArray events = request.json().object()[QStringLiteral("events")].toArray();
        return fake::Reply::json(QJsonObject{{QStringLiteral("p"), events.last()[QStringLiteral("p")]},
            {QStringLiteral("status"), QStringLiteral("running")}});
    });
    return facts;
}

void HermesRelay_floor(benchmark::State &state)
{
    const QList<QJsonObject> &deltas = hermesRelayBenchDeltas(int(state.range(0)));
    fake::FakeBackend backend;
    if (!backend.listen())
        return state.SkipWithError("the backend could not listen");
    hermesRelayBenchFactsRoute(backend);
    QNetworkAccessManager manager;
    QNetworkRequest request(
        backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/turns/%1/facts").arg(hermesRelayBenchTurn))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (auto _ : state) {
        QString text;
        for (const QJsonObject &delta : deltas)
            text += delta.value(QLatin1StringView("delta")).toString();
        const QJsonObject fact{{QStringLiteral("p"), 2},
            {QStringLiteral("event"),
                QJsonObject{{QStringLiteral("event"), QStringLiteral("message.delta")}, {QStringLiteral("delta"), text},
                    {QStringLiteral("run_id"), QStringLiteral("run_bench")}}}};
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("events"), QJsonArray{fact}}}).toJson(QJsonDocument::Compact);
        const std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        if (reply->error() != QNetworkReply::NoError)
            return state.SkipWithError("the bare push failed");
        state.PauseTiming();
        backend.clearRequests();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * deltas.size());
}

void HermesRelay_heldDeltas(benchmark::State &state)
{
    const QList<QJsonObject> &deltas = hermesRelayBenchDeltas(int(state.range(0)));
    fake::FakeBackend backend;
    if (!backend.listen())
        return state.SkipWithError("the backend could not listen");
    fake::Route &facts = hermesRelayBenchFactsRoute(backend);
    bench::SignedInClient client(backend.baseUrl());
    const HermesLocalRunEndpoint endpoint{.runId = QStringLiteral("run_bench"),
        .baseUrl = backend.baseUrl().toString()};
    int pushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int callsBefore = facts.calls();
        HermesLocalRun run(HermesLocalRun::live(client.client, client.transport, client.clock), hermesRelayBenchTurn,
            endpoint, HermesLocalRun::Progress::resumed(0), {});
        const std::shared_ptr<fake::Gate> held = facts.hold();
        run.enqueue(deltas.first());
        if (!hermesRelayBenchPumpUntil([&] { return held->hasArrived(); }))
            return state.SkipWithError("the first push did not arrive");
        state.ResumeTiming();

        for (qsizetype i = 1; i < deltas.size(); ++i)
            run.enqueue(deltas[i]);
        held->release(fake::Reply::json(
            QJsonObject{{QStringLiteral("p"), 1}, {QStringLiteral("status"), QStringLiteral("running")}}));
        // A run that observes nothing ends once its queue is sent.
        if (!hermesRelayBenchPumpUntil([&] { return run.didFinish(); }))
            return state.SkipWithError("the queued deltas were not sent");

        state.PauseTiming();
        pushes = facts.calls() - callsBefore;
        backend.clearRequests();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * deltas.size());
    state.counters["pushes"] = pushes;
}

} // namespace

BENCHMARK(HermesRelay_floor)->Name("HermesRelay/floor")->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HermesRelay_heldDeltas)
    ->Name("HermesRelay/heldDeltas")
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

const quorell::bench::Targets hermesRelayTargets{
    quorell::bench::atMostTimes("HermesRelay/heldDeltas/100000", 2.3, "HermesRelay/heldDeltas/50000"),
};
