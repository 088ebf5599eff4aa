#include "tools/fakebackend/demo/LongAnswer.h"
#include "ui/markdown/MarkdownView.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

// One streamed chunk of a long agent answer: the markdown view, already
// showing nearly all of the 200 KB answer of demo/LongAnswer.h, is given
// the text one chunk longer, parses it and lays out what changed, at a usual
// message width. The floor is the least any streaming text view does for the
// same chunk: its characters appended as plain text to one document that
// already holds the rest, and that document laid out again.
namespace {

using quorell::fake::demo::longMarkdownAnswer;

constexpr int markdownLayoutWidth = 560;
constexpr qsizetype markdownLayoutChunk = 64;
// Chunks timed before the text starts again from the same prefix.
constexpr qsizetype markdownLayoutChunks = 256;

qsizetype markdownLayoutStart(const QString &answer)
{
    return answer.size() - markdownLayoutChunk * markdownLayoutChunks;
}

void MarkdownLayout_floor(benchmark::State &state)
{
    const QString answer = longMarkdownAnswer();
    const qsizetype start = markdownLayoutStart(answer);
    QTextDocument document;
    document.setTextWidth(markdownLayoutWidth);
    qsizetype shown = 0;
    for (auto _ : state) {
        if (shown == 0 || shown >= answer.size()) {
            state.PauseTiming();
            document.setPlainText(answer.left(start));
            benchmark::DoNotOptimize(document.documentLayout()->documentSize());
            shown = start;
            state.ResumeTiming();
        }
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(answer.mid(shown, markdownLayoutChunk));
        shown += markdownLayoutChunk;
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
    state.SetItemsProcessed(state.iterations());
}

void MarkdownLayout_streaming(benchmark::State &state)
{
    const QString answer = longMarkdownAnswer();
    const qsizetype start = markdownLayoutStart(answer);
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *view = new quorell::MarkdownView;
    layout->addWidget(view);
    host.setFixedWidth(markdownLayoutWidth);
    host.show();
    qsizetype shown = 0;
    for (auto _ : state) {
        if (shown == 0 || shown >= answer.size()) {
            state.PauseTiming();
            view->setInputs(answer.left(start), true, false);
            layout->activate();
            QApplication::processEvents();
            shown = start;
            state.ResumeTiming();
        }
        shown += markdownLayoutChunk;
        view->setInputs(answer.left(shown), true, false);
        layout->activate();
        benchmark::DoNotOptimize(view->height());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(MarkdownLayout_floor)->Name("MarkdownLayout/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkdownLayout_streaming)->Name("MarkdownLayout/streaming")->Unit(benchmark::kMicrosecond);
