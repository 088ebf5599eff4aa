#include "bench/Targets.h"
#include "ui/markdown/MarkdownTableView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>

// A table of an answer, 30 rows of 5 columns whose cells carry bold, code
// and links as answers' tables do, built, shown at a usual message width,
// laid out and painted. The floor is the least a window does to show the
// same words: all of them in one plain wrapping label in the same place.
// The widgets counter is what the table leaves in the window.
namespace {

constexpr int markdownTableWidth = 560;
constexpr int markdownTableRows = 30;
constexpr int markdownTableColumns = 5;

QList<QString> markdownTableHeader()
{
    return {QStringLiteral("Item"), QStringLiteral("Owner"), QStringLiteral("Cost"), QStringLiteral("Source"),
        QStringLiteral("Notes")};
}

QList<QList<QString>> markdownTableBody()
{
    QList<QList<QString>> rows;
    for (int row = 0; row < markdownTableRows; ++row) {
        const QString n = QString::number(row);
        rows.append({QStringLiteral("**Line %1**").arg(n), QStringLiteral("@maya"), QStringLiteral("`%1,400`").arg(n),
            QStringLiteral("[venues](https://example.com/venues/%1)").arg(n),
            QStringLiteral("Booked *before* Thursday, to be checked again with the team on the day %1").arg(n)});
    }
    return rows;
}

void markdownTableSettle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Times make() shown in a fresh host, and counts the widgets it left.
void markdownTableRun(benchmark::State &state, const std::function<QWidget *()> &make)
{
    int widgets = 0;
    for (auto _ : state) {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        host.resize(markdownTableWidth, 800);
        host.show();
        markdownTableSettle();
        QWidget *shown = make();
        layout->addWidget(shown);
        markdownTableSettle();
        markdownTableSettle();
        widgets = int(shown->findChildren<QWidget *>().size()) + 1;
        state.PauseTiming();
        delete shown;
        markdownTableSettle();
        state.ResumeTiming();
    }
    state.counters["widgets"] = widgets;
}

void MarkdownTable_floor(benchmark::State &state)
{
    QStringList words;
    for (const QList<QString> &row : markdownTableBody())
        words.append(row.join(u' '));
    const QString text = markdownTableHeader().join(u' ') + u'\n' + words.join(u'\n');
    markdownTableRun(state, [&text] {
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        return label;
    });
}

void MarkdownTable_build(benchmark::State &state)
{
    const QList<QString> header = markdownTableHeader();
    const QList<QList<QString>> rows = markdownTableBody();
    markdownTableRun(state,
        [&] { return new quorell::MarkdownTableView(header, rows, quorell::MarkdownTableLayout::make(header, rows)); });
}

} // namespace

BENCHMARK(MarkdownTable_floor)->Name("MarkdownTable/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(MarkdownTable_build)->Name("MarkdownTable/build")->Unit(benchmark::kMillisecond);

const quorell::bench::Targets markdownTableTargets{
    quorell::bench::atMostTimes("MarkdownTable/build", 7, "MarkdownTable/floor"),
};
