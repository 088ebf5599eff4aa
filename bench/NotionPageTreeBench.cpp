#include "bench/Targets.h"
#include "viewmodels/connections/NotionPageTree.h"

#include <QtCore/QSet>

#include <benchmark/benchmark.h>

namespace quorell {

namespace {

// A listing shaped as Notion shares it: ten top-level pages, each branch at
// most four deep, every child listed before its parent so no page can be
// placed on a first pass.
QList<NotionPageChoice> notionBenchListing(int count)
{
    QList<NotionPageChoice> pages;
    pages.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        NotionPageChoice page{.id = QStringLiteral("page-%1").arg(i), .title = QStringLiteral("Page %1").arg(i)};
        // Levels of one, ten, a hundred and the rest: depth at most 3.
        if (i >= 10)
            page.parentId = QStringLiteral("page-%1").arg(i < 110 ? i % 10 : i < 1110 ? 10 + i % 100 : 110 + i % 1000);
        pages.append(std::move(page));
    }
    return pages;
}

// Bare library calls over the same listing: each id hashed into a set once.
void NotionPageTree_floor(benchmark::State &state)
{
    const QList<NotionPageChoice> pages = notionBenchListing(int(state.range(0)));
    for (auto _ : state) {
        QSet<QString> ids;
        ids.reserve(pages.size());
        for (const NotionPageChoice &page : pages)
            ids.insert(page.id);
        benchmark::DoNotOptimize(ids.size());
    }
}

void NotionPageTree_build(benchmark::State &state)
{
    const QList<NotionPageChoice> pages = notionBenchListing(int(state.range(0)));
    for (auto _ : state) {
        NotionPageTree tree(pages);
        benchmark::DoNotOptimize(tree.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(NotionPageTree_floor)->Name("NotionPageTree/floor")->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(NotionPageTree_build)->Name("NotionPageTree/build")->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

const bench::Targets notionPageTreeTargets{
    bench::atMostTimes("NotionPageTree/build/20000", 2.3, "NotionPageTree/build/10000"),
};

} // namespace quorell
