#include "base/time/Clock.h"
#include "bench/ListedAssetsService.h"
#include "bench/RunTask.h"
#include "bench/Targets.h"
#include "models/assets/AssetFile.h"
#include "services/assets/AssetAvailabilityResolver.h"
#include "services/assets/AssetLibraryService.h"
#include "services/assets/search/AssetSearchIndex.h"
#include "ui/assets/AssetLibraryGrid.h"
#include "ui/assets/AssetLibraryTable.h"
#include "viewmodels/assets/AssetLibraryListing.h"
#include "viewmodels/assets/AssetLibraryViewModel.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <stdexcept>

#include <benchmark/benchmark.h>

// The library's grid and table filled from a listing of thousands of assets:
// the load applied, both groups sorted, the views given their rows and
// painted. The grid makes widgets only for the cards in view and the table
// is a painted view, so twice the assets cost about twice the sorting.
namespace {

using namespace quorell;

QList<Asset> libraryFillAssets(int count)
{
    QList<Asset> assets;
    assets.reserve(count);
    const QDateTime newest(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const QStringList types{QStringLiteral("image"), QStringLiteral("chart"), QStringLiteral("dataset"),
        QStringLiteral("deck")};
    for (int i = 0; i < count; ++i) {
        Asset asset;
        asset.id = QStringLiteral("asset-%1").arg(i);
        asset.wyrleId = QStringLiteral("w1");
        asset.title = QStringLiteral("Quarterly chart %1").arg((i * 7919) % count);
        asset.type = AssetType{types.at(i % types.size())};
        asset.setStatus(i % 10 == 0 ? AssetStatus::proposed : AssetStatus::approved);
        asset.setCustody(AssetCustody::serverReadable);
        asset.createdByName = QStringLiteral("Agent %1").arg(i % 13);
        asset.fileCount = 1;
        // Shuffled dates, so the sort has work to do.
        asset.updatedAt = newest.addSecs(-qint64((i * 104729) % count) * 60);
        assets.append(asset);
    }
    return assets;
}

// A plain tile in each card's place: the bench weighs the filling, not the
// pictures.
QWidget *libraryFillThumbnail(const AssetType &type, bool, std::optional<int> width, std::optional<int> height,
    const std::optional<Asset> &, QWidget *parent)
{
    auto *tile = new QLabel(type.rawValue, parent);
    tile->setTextFormat(Qt::PlainText);
    if (width)
        tile->setFixedWidth(*width);
    if (height)
        tile->setFixedHeight(*height);
    return tile;
}

class LibraryFillClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); }
    Instant monotonicNow() const override { return {}; }

protected:
    QCoro::Task<void> doSleep(std::chrono::milliseconds, CancellationToken) override { co_return; }
};

// The library model with its grid and its table in a shown window.
class LibraryFillSession
{
public:
    LibraryFillSession()
    {
        window->resize(1440, 900);
        auto *layout = new QVBoxLayout(window.get());
        grid = new AssetLibraryGrid([this](const Asset &asset) { return model.availability(asset); },
            &libraryFillThumbnail, window.get());
        table = new AssetLibraryTable(model, clock, &libraryFillThumbnail, window.get());
        layout->addWidget(grid);
        layout->addWidget(table);
        window->show();
        painted();
    }

    ~LibraryFillSession()
    {
        window.reset();
        QCoreApplication::processEvents();
    }

    // The listing loaded and both views given what it shows.
    void fill(const QList<Asset> &assets)
    {
        service.listed = assets;
        if (!bench::runTask(model.load()))
            throw std::runtime_error("the library did not load");
        const AssetLibraryListing listing = AssetLibraryListing::of(model);
        grid->setSections(listing.sections());
        table->setSections(listing.sections());
        painted();
    }

    void painted()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    bench::ListedAssetsService service;
    LibraryFillClock clock;
    AssetAvailabilityResolver resolver{[]() -> QCoro::Task<bool> { co_return true; }};
    AssetSearchIndex index{AssetFileLoading{
        .loadFiles = [](QString, CancellationToken) -> QCoro::Task<QList<AssetFile>> { co_return {}; },
        .downloadFile = [](QString, QString, QString, CancellationToken) -> QCoro::Task<QByteArray> { co_return {}; },
    }};
    bench::SilentAnnouncer announcer;
    const BackendUser backendUser;
    AssetLibraryViewModel model{bench::listedLibraryDependencies(service, resolver, index, announcer, backendUser),
        QStringLiteral("w1"), std::optional<bool>(false)};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    AssetLibraryGrid *grid = nullptr;
    AssetLibraryTable *table = nullptr;
};

// From an empty library to every asset in the grid and the table, painted.
void AssetLibraryFill_views(benchmark::State &state)
{
    LibraryFillSession session;
    const QList<Asset> assets = libraryFillAssets(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        session.fill({});
        state.ResumeTiming();
        session.fill(assets);
    }
}

} // namespace

BENCHMARK(AssetLibraryFill_views)
    ->Name("AssetLibraryFill/views")
    ->Arg(5'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);

const quorell::bench::Targets assetLibraryFillTargets{
    quorell::bench::atMostTimes("AssetLibraryFill/views/10000", 2.3, "AssetLibraryFill/views/5000"),
};
