/*
 * Compares one keystroke in the library's search with a plain scan over the same texts.
 * LibrarySearchSession does the slow part once, before any timing: it loads the listing and waits
 * until the search entries of all assets are read. Both benches then cycle through the same
 * queries, the floor over the list from texts() and the keystroke through the model. The target at
 * the end ties the two times together.
 */
#include "bench/ListedAssetsService.h"
#include "bench/RunTask.h"
#include "bench/Targets.h"
#include "models/assets/AssetFile.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

// One keystroke of the asset library's search over 200 listed assets whose
// search entries hold their files' text, beside a plain case-sensitive
// substring scan of the same texts: the folding is paid once per text, not
// per keystroke, so the keystroke stays within a small factor of the scan.
namespace {

using namespace quorell;

// Used both to build the listing and to check that every entry was read, so the two can't drift
// apart.
constexpr int librarySearchAssets = 200;

// Each of the 40 lines holds "Roadmap review" with a capital R, so a lower-case query finds it
// only when case is ignored.
QString librarySearchBody(int i)
{
    QString body;
    for (int line = 0; line < 40; ++line)
        body +=
            QStringLiteral("Quarterly notes %1 line %2: revenue, hiring, Roadmap review and risks.\n").arg(i).arg(line);
    return body;
}

QList<Asset> librarySearchAssetList()
{
    QList<Asset> assets;
    const QDateTime newest(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < librarySearchAssets; ++i) {
        Asset asset;
        asset.id = QStringLiteral("asset-%1").arg(i);
        asset.wyrleId = QStringLiteral("w1");
        asset.title = QStringLiteral("Report %1").arg(i);
        asset.description = QStringLiteral("Figures for the board, part %1").arg(i);
        // Assets 0, 10, 20 and so on are proposed: 20 of the 200, with 180 approved, so the
        // proposals and the assets both have something to show.
        asset.setStatus(i % 10 == 0 ? AssetStatus::proposed : AssetStatus::approved);
        asset.setCustody(AssetCustody::serverReadable);
        asset.fileCount = 1;
        asset.updatedAt = newest.addSecs(-qint64(i) * 60);
        assets.append(asset);
    }
    return assets;
}

// The library model loaded, its search entries read for every asset.
class LibrarySearchSession
{
public:
    LibrarySearchSession()
    {
        service.listed = librarySearchAssetList();
        // Set before the load, so that the model already has a query when its assets arrive. The
        // wait below is skipped if there is no reading task, and the count check after it catches
        // entries that were not read.
        model.setSearchText(QStringLiteral("roadmap"));
        if (!bench::runTask(model.load()))
            throw std::runtime_error("the library did not load");
        if (const std::optional<TaskHandle> &reading = model.searchReadTask())
            bench::runTask(reading->finished());
        if (model.searchEntries().size() != librarySearchAssets)
            throw std::runtime_error("the search entries were not all read");
    }

    // The texts a plain scan goes through: titles, descriptions, entry texts.
    QStringList texts() const
    {
        // Adds exactly three texts for each asset, with an empty string for a missing description,
        // because the floor walks the list in steps of three.
        QStringList all;
        for (const Asset &asset : model.libraryAssets()) {
            all.append(asset.title);
            all.append(asset.description.value_or(QString()));
            all.append(model.searchEntries().value(asset.id).text);
        }
        return all;
    }

    // The model is declared last because it is built from the members above it, and it is
    // therefore destroyed before them.
    bench::ListedAssetsService service;
    AssetAvailabilityResolver resolver{[]() -> QCoro::Task<bool> { co_return true; }};
    AssetSearchIndex index{AssetFileLoading{
        .loadFiles = [](QString assetId, CancellationToken) -> QCoro::Task<QList<AssetFile>> {
            AssetFile file;
            file.id = assetId + QStringLiteral("-notes");
            file.fileName = QStringLiteral("notes.txt");
            file.mimeType = QStringLiteral("text/plain");
            file.sizeBytes = librarySearchBody(0).toUtf8().size();
            co_return QList<AssetFile>{file};
        },
        .downloadFile = [](QString assetId, QString, QString, CancellationToken) -> QCoro::Task<QByteArray> {
            // Takes the number back out of the id: "asset-17" gives 17, and so the body written
            // for asset 17.
            co_return librarySearchBody(assetId.section(QLatin1Char('-'), 1).toInt()).toUtf8();
        },
    }};
    bench::SilentAnnouncer announcer;
    const BackendUser backendUser;
    AssetLibraryViewModel model{bench::listedLibraryDependencies(service, resolver, index, announcer, backendUser),
        QStringLiteral("w1"), std::optional<bool>(false)};
};

// Queries typed one after another; the last one matches every asset's file.
const QStringList librarySearchQueries{QStringLiteral("r"), QStringLiteral("ro"), QStringLiteral("roa"),
    QStringLiteral("Roadmap rev")};

void AssetLibrarySearch_floor(benchmark::State &state)
{
    const LibrarySearchSession session;
    const QStringList texts = session.texts();
    qsizetype query = 0;
    for (auto _ : state) {
        const QString &typed = librarySearchQueries.at(query++ % librarySearchQueries.size());
        int matches = 0;
        // One asset per step, counted once however many of its texts match. "Roadmap rev" is found
        // only in the third text, while "roa" is found in none, so that query scans all 600 texts
        // to their end.
        for (qsizetype i = 0; i < texts.size(); i += 3)
            matches +=
                texts.at(i).contains(typed) || texts.at(i + 1).contains(typed) || texts.at(i + 2).contains(typed);
        benchmark::DoNotOptimize(matches);
    }
}

void AssetLibrarySearch_keystroke(benchmark::State &state)
{
    LibrarySearchSession session;
    qsizetype query = 0;
    for (auto _ : state) {
        // A change of text, the start of any reading and both filtered lists together make up one
        // keystroke. The lists go to DoNotOptimize so that computing them can't be dropped.
        session.model.setSearchText(librarySearchQueries.at(query++ % librarySearchQueries.size()));
        session.model.startSearchReading();
        benchmark::DoNotOptimize(session.model.visibleProposals());
        benchmark::DoNotOptimize(session.model.visibleAssets());
    }
}

} // namespace

BENCHMARK(AssetLibrarySearch_floor)->Name("AssetLibrarySearch/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(AssetLibrarySearch_keystroke)->Name("AssetLibrarySearch/keystroke")->Unit(benchmark::kMicrosecond);

// The limit is a ratio to the scan, not a time, so it doesn't depend on how fast the machine is.
const quorell::bench::Targets assetLibrarySearchTargets{
    quorell::bench::atMostTimes("AssetLibrarySearch/keystroke", 2, "AssetLibrarySearch/floor"),
};
