#include "tools/fakebackend/demo/LongAnswer.h"
#include "bench/Targets.h"
#include "ui/markdown/MarkdownView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// One streamed chunk of a long agent answer as the window sees it: the
// markdown view, in a scroll area of a window shown offscreen that follows
// the end of the text, already holds the answer of demo/LongAnswer.h up
// to the length of the argument; it is given the text one chunk longer, and
// the event loop then lays out, paints and deletes what the view left
// behind. A chunk must cost about the same early and late in the answer.
// The floor is the least a window does for a chunk: the newest chunk shown
// in a plain label in the same place, with the same events handled. The end
// of the stream is timed too: the whole answer, streamed, shown as finished
// text in the same view, laid out and painted, with the longest pass of the
// event loop on the way, which a person meets as a freeze.
namespace {

using quorell::fake::demo::longMarkdownAnswer;

constexpr int markdownStreamWidth = 560;
constexpr qsizetype markdownStreamChunk = 64;
// Chunks timed before the view starts again from the same prefix.
constexpr qsizetype markdownStreamChunks = 128;

void markdownStreamSettle()
{
    QApplication::processEvents();
    // Outside an event loop deferred deletes wait for this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window of the usual message width that scrolls one view, as the thread
// timeline does.
class MarkdownStreamWindow
{
public:
    explicit MarkdownStreamWindow(QWidget *view)
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(view);
        layout->addStretch(1);
        m_scroll.setWidgetResizable(true);
        m_scroll.setWidget(content);
        // As the thread's timeline: while the end is in view, a range that
        // grows moves the view to its new end in the same pass, so a chunk
        // is painted once, where it lands.
        QScrollBar *bar = m_scroll.verticalScrollBar();
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int maximum) { bar->setValue(maximum); });
        m_scroll.resize(markdownStreamWidth, 800);
        m_scroll.show();
        markdownStreamSettle();
    }

    // Events posted while the first pass lays out and paints (deferred
    // deletes, a second layout request) run in the second.
    void followEnd()
    {
        markdownStreamSettle();
        markdownStreamSettle();
    }

    // A whole text shown anew changes the range so far that the scroll bar
    // comes and goes, and every view is laid out again at the width the bar
    // leaves: that settles a pass later than a chunk, before timing resumes.
    void settleNewText()
    {
        followEnd();
        followEnd();
    }

private:
    QScrollArea m_scroll;
};

template <typename Show>
void markdownStreamRun(benchmark::State &state, MarkdownStreamWindow &window, const Show &show)
{
    const qsizetype start = state.range(0);
    const QString answer = longMarkdownAnswer(start + markdownStreamChunk * markdownStreamChunks);
    qsizetype shown = 0;
    for (auto _ : state) {
        if (shown == 0 || shown >= start + markdownStreamChunk * markdownStreamChunks) {
            state.PauseTiming();
            show(answer.left(start));
            window.settleNewText();
            shown = start;
            state.ResumeTiming();
        }
        shown += markdownStreamChunk;
        show(answer.left(shown));
        window.followEnd();
    }
    state.SetItemsProcessed(state.iterations());
}

void MarkdownStream_floor(benchmark::State &state)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    MarkdownStreamWindow window(label);
    markdownStreamRun(state, window, [label](const QString &text) { label->setText(text.right(markdownStreamChunk)); });
}

void MarkdownStream_chunk(benchmark::State &state)
{
    auto *view = new quorell::MarkdownView;
    MarkdownStreamWindow window(view);
    markdownStreamRun(state, window, [view](const QString &text) { view->setInputs(text, true, false); });
}

// Whether a stream's prose is still shown as it streamed.
bool markdownStreamStillStreamed(const quorell::MarkdownView &view)
{
    const QList<QWidget *> views = view.segmentViews();
    return std::any_of(views.cbegin(), views.cend(), [](const QWidget *segment) {
        // A page out of sight holds no views.
        return segment && segment->objectName() == u"markdown-streaming-prose";
    });
}

void MarkdownStream_ends(benchmark::State &state)
{
    const QString answer = longMarkdownAnswer(state.range(0));
    double longestPassMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *view = new quorell::MarkdownView;
        auto window = std::make_unique<MarkdownStreamWindow>(view);
        view->setInputs(answer, true, false);
        window->settleNewText();
        state.ResumeTiming();
        QElapsedTimer pass;
        pass.start();
        view->setInputs(answer, false, false);
        do {
            markdownStreamSettle();
            longestPassMs = std::max(longestPassMs, pass.nsecsElapsed() / 1e6);
            pass.restart();
        } while (markdownStreamStillStreamed(*view));
        window->settleNewText();
        longestPassMs = std::max(longestPassMs, pass.nsecsElapsed() / 1e6);
        state.PauseTiming();
        window.reset();
        markdownStreamSettle();
        state.ResumeTiming();
    }
    state.counters["longest_pass_ms"] = longestPassMs;
}

} // namespace

BENCHMARK(MarkdownStream_floor)->Name("MarkdownStream/floor")->Arg(25600)->Arg(204800)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkdownStream_chunk)->Name("MarkdownStream/chunk")->Arg(25600)->Arg(204800)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkdownStream_ends)->Name("MarkdownStream/ends")->Arg(25600)->Arg(204800)->Unit(benchmark::kMillisecond);

const quorell::bench::Targets markdownStreamTargets{
    quorell::bench::atMostTimes("MarkdownStream/chunk/25600", 8, "MarkdownStream/floor/25600"),
    quorell::bench::atMostTimes("MarkdownStream/chunk/204800", 8, "MarkdownStream/floor/204800"),
    quorell::bench::atMostTimes("MarkdownStream/chunk/204800", 2, "MarkdownStream/chunk/25600"),
    quorell::bench::counterUnder("MarkdownStream/ends/204800", "longest_pass_ms", 50),
};
