/*
 * Times three ways of reading one JSON array of records: Qt's bare parse, json::decode and
 * json::decodeFast. Each benchmark first builds and encodes its records outside the timed loop,
 * then reads the same bytes again in every iteration. The targets at the end compare the fast
 * decode with the bare parse at both list sizes.
 */
#include "base/json/Document.h"
#include "bench/Targets.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

// The kit's decode of a list of ordinary records (required and optional text,
// a list, a 64-bit count, a flag, nested settings, two dates) against the
// bare parse of the same bytes.
namespace {

using namespace quorell;

QByteArray wyrlesJson(int count)
{
    const QDateTime created = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
    QList<Wyrle> wyrles;
    wyrles.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // The index varies the records: 42 ends the id in 000000000042, every third record is
        // personal, and odd ones carry an icon. The thread count starts at 2^53 + 1, which a
        // double cannot hold exactly, so a reader going through doubles would lose the last digit.
        wyrles.append({.id = QStringLiteral("3f1c2a9e-8d7b-4c6a-9e5f-%1").arg(i, 12, 10, QLatin1Char('0')),
            .name = QStringLiteral("Workspace ") + n,
            .wyrleType = i % 3 ? WyrleType::shared : WyrleType::personal,
            .iconSymbol = i % 2 ? std::optional(QStringLiteral("folder")) : std::nullopt,
            .ownerId = QStringLiteral("user-") + n,
            .memberIds = {QStringLiteral("user-") + n, QStringLiteral("user-x")},
            .threadCount = 9007199254740993LL + i,
            .settings =
                WyrleSettings{.autoRouteEnabled = true, .preferredSurfaces = QStringList{QStringLiteral("chat")}},
            .isDefault = i == 0,
            .createdAt = created,
            .updatedAt = created.addSecs(i)});
    }
    return json::encode(wyrles);
}

void JsonDecode_floor(benchmark::State &state)
{
    const QByteArray bytes = wyrlesJson(static_cast<int>(state.range(0)));
    // Parses into a generic document and stops there; no record is filled.
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void JsonDecode_records(benchmark::State &state)
{
    const QByteArray bytes = wyrlesJson(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decode<QList<Wyrle>>(bytes));
    // Counts encoded bytes, not records, so throughput is comparable between list sizes.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void JsonDecode_recordsSimdjson(benchmark::State &state)
{
    const QByteArray bytes = wyrlesJson(static_cast<int>(state.range(0)));
    // Yields the same list type as json::decode, so the two differ in the decoder alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decodeFast<QList<Wyrle>>(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

// The floor runs at both sizes because each target needs a floor result with the same argument.
BENCHMARK(JsonDecode_floor)->Name("JSONDecode/floor")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonDecode_records)->Name("JSONDecode/records")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonDecode_recordsSimdjson)
    ->Name("JSONDecode/records_simdjson")
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// A ratio of 1.0 asks that filling typed records take no longer than Qt's parse alone. Checking
// 20000 as well as 10000 shows whether that still holds as the list grows.
const quorell::bench::Targets jsonDecodeTargets{
    quorell::bench::atMostTimes("JSONDecode/records_simdjson/10000", 1.0, "JSONDecode/floor/10000"),
    quorell::bench::atMostTimes("JSONDecode/records_simdjson/20000", 1.0, "JSONDecode/floor/20000"),
};
