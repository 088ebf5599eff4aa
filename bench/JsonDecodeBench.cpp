/*
 * Times decoding a JSON array into typed records against Qt's bare parse of equal bytes. The two
 * record types are defined here and carry their own mapping: toJson produces the input during
 * setup, and fromJson reads it back. Both directions must therefore use the same keys, or a
 * required field would be missing when decoding.
 */
#include "base/json/Document.h"
#include "base/json/Writer.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

// A record of the usual shape: required and optional text, a list, a 64-bit
// count, a flag, nested settings and two dates.
namespace {

using namespace quorell;

// Both fields are optional so that an absent setting stays distinct from false or an empty list.
struct Settings
{
    std::optional<bool> autoRoute{};
    std::optional<QStringList> surfaces{};

    static Settings fromJson(const json::Reader &r)
    {
        return {.autoRoute = r.optional<bool>("auto_route_enabled"),
                .surfaces = r.optional<QStringList>("preferred_surfaces")};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        // The optional fields go through whenPresent, matching the optional reads in fromJson.
        w.whenPresent("auto_route_enabled", autoRoute);
        w.whenPresent("preferred_surfaces", surfaces);
        return w.object();
    }
};

struct Record
{
    QString id{};
    QString name{};
    std::optional<QString> iconSymbol{};
    QString ownerId{};
    QStringList memberIds{};
    qint64 threadCount{};
    std::optional<Settings> settings{};
    bool isDefault{};
    QDateTime createdAt{};
    QDateTime updatedAt{};

    static Record fromJson(const json::Reader &r)
    {
        // Identity, name, owner and dates are required. The member list, count and flag have
        // fallbacks instead: empty, 0 and false. The icon and settings may stay unset.
        return {.id = r.required<QString>("id"),
                .name = r.required<QString>("name"),
                .iconSymbol = r.optional<QString>("icon_symbol"),
                .ownerId = r.required<QString>("owner_id"),
                .memberIds = r.valueOr<QStringList>("member_ids", {}),
                .threadCount = r.valueOr<qint64>("thread_count", 0),
                .settings = r.objectOrJsonText<Settings>("settings"),
                .isDefault = r.valueOr<bool>("is_default", false),
                .createdAt = r.required<QDateTime>("created_at"),
                .updatedAt = r.required<QDateTime>("updated_at")};
    }
    QJsonObject toJson() const
    {
        // The keys repeat those in fromJson; renaming one means changing both places.
        json::Writer w;
        w.always("id", id);
        w.always("name", name);
        w.whenPresent("icon_symbol", iconSymbol);
        w.always("owner_id", ownerId);
        w.always("member_ids", memberIds);
        w.always("thread_count", threadCount);
        w.whenPresent("settings", settings);
        w.always("is_default", isDefault);
        w.always("created_at", createdAt);
        w.always("updated_at", updatedAt);
        return w.object();
    }
};

QByteArray recordsJson(int count)
{
    const QDateTime created = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
    QList<Record> records;
    // The count is known, so the list is allocated once.
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // Record 0 is the default one, has no icon and was updated when created. Record 1 has the
        // folder icon and an update one second later. Counts start at 2^53 + 1, beyond what a
        // double holds exactly, so the 64-bit path is exercised.
        records.append({.id = QStringLiteral("3f1c2a9e-8d7b-4c6a-9e5f-%1").arg(i, 12, 10, QLatin1Char('0')),
                        .name = QStringLiteral("Workspace ") + n,
                        .iconSymbol = i % 2 ? std::optional(QStringLiteral("folder")) : std::nullopt,
                        .ownerId = QStringLiteral("user-") + n,
                        .memberIds = {QStringLiteral("user-") + n, QStringLiteral("user-x")},
                        .threadCount = 9007199254740993LL + i,
                        .settings = Settings{.autoRoute = true, .surfaces = QStringList{QStringLiteral("chat")}},
                        .isDefault = i == 0,
                        .createdAt = created,
                        .updatedAt = created.addSecs(i)});
    }
    return json::encode(records);
}

void JsonDecode_floor(benchmark::State &state)
{
    // Encoding happens before the loop, so only the parse is timed.
    const QByteArray bytes = recordsJson(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void JsonDecode_kit(benchmark::State &state)
{
    const QByteArray bytes = recordsJson(static_cast<int>(state.range(0)));
    // Builds the full list on every pass, so the time covers the strings, lists and dates of each
    // record as well as the parsing. The list is also destroyed within the iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decode<QList<Record>>(bytes));
    // Based on the encoded size, as in the floor, so the two throughput figures compare directly.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

// Both run with 10000 records, so the gap between them is the cost of turning JSON into typed
// records.
BENCHMARK(JsonDecode_floor)->Name("JsonDecode/floor")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonDecode_kit)->Name("JsonDecode/records")->Arg(10000)->Unit(benchmark::kMillisecond);
