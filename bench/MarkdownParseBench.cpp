#include "ui/markdown/MarkdownBlockParser.h"

#include <QtCore/QStringList>

#include <benchmark/benchmark.h>

#ifdef QUORELL_BENCH_MD4C
#include <md4c.h>
#endif

// The block parser over a long agent answer (headings, prose with inline
// markup, lists, task lists, tables, code, quotes), as the markdown view
// parses it at every update of a streaming answer. The floor is md4c parsing
// the same text as UTF-8 with its GitHub dialect and callbacks that do
// nothing: a mature C parser that also parses inline spans, so the ratio is a
// bound to stay near, not an equal race. Without md4c only the parser runs.
namespace {

using namespace quorell;

QString markdownBenchSection(int index)
{
    const QString n = QString::number(index);
    return QStringList{
        QStringLiteral("## Step ") + n + QStringLiteral(": what changed"),
        QString(),
        QStringLiteral("The build of module ") + n
            + QStringLiteral(" now caches its **intermediate** results, so a rebuild after a small edit "
                             "touches only the files that changed. See [the notes](https://example.com/notes) "
                             "and `cache/policy.h` for the _details_."),
        QStringLiteral("Timings were taken on a quiet machine; numbers vary by a few percent."),
        QString(),
        QStringLiteral("- Parse the manifest once"),
        QStringLiteral("- Hash every input file"),
        QStringLiteral("  1. content first"),
        QStringLiteral("  2. then the flags"),
        QStringLiteral("- Reuse what matches"),
        QString(),
        QStringLiteral("1. Open the settings"),
        QStringLiteral("2. Turn on **incremental builds**"),
        QStringLiteral("3. Restart"),
        QString(),
        QStringLiteral("- [x] Cache reads"),
        QStringLiteral("- [ ] Cache eviction"),
        QString(),
        QStringLiteral("| Target | Before | After | Note |"),
        QStringLiteral("|---|---:|---:|:---|"),
        QStringLiteral("| core | 41 s | 12 s | cold cache |"),
        QStringLiteral("| ui | 73 s | 20 s | `-j8` |"),
        QStringLiteral("| tests | 120 s | 35 s | sharded |"),
        QString(),
        QStringLiteral("```cpp"),
        QStringLiteral("auto key = hashOf(file.contents(), flags);"),
        QStringLiteral("if (const auto *hit = cache.find(key))"),
        QStringLiteral("    return *hit;"),
        QStringLiteral("return cache.insert(key, compile(file));"),
        QStringLiteral("```"),
        QString(),
        QStringLiteral("> Note: the cache lives in the build folder and is safe to delete."),
        QStringLiteral("> It is rebuilt on the next run."),
        QString(),
        QStringLiteral("---"),
        QString(),
    }.join(u'\n');
}

// About 200 KB of UTF-8.
QString markdownBenchAnswer()
{
    QString answer = QStringLiteral("# Build report\n\nHere is what I did, step by step.\n\n");
    for (int index = 1; answer.size() < 200 * 1024; ++index)
        answer += markdownBenchSection(index);
    return answer;
}

void MarkdownParse_blocks(benchmark::State &state)
{
    const QString answer = markdownBenchAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownBlockParser::parse(answer));
    state.SetBytesProcessed(state.iterations() * answer.toUtf8().size());
}

#ifdef QUORELL_BENCH_MD4C
int markdownBenchBlock(MD_BLOCKTYPE, void *, void *counter)
{
    ++*static_cast<qint64 *>(counter);
    return 0;
}

int markdownBenchSpan(MD_SPANTYPE, void *, void *) { return 0; }
int markdownBenchText(MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *) { return 0; }

void MarkdownParse_floor(benchmark::State &state)
{
    const QByteArray answer = markdownBenchAnswer().toUtf8();
    const MD_PARSER parser{.abi_version = 0,
                           .flags = MD_DIALECT_GITHUB,
                           .enter_block = markdownBenchBlock,
                           .leave_block = markdownBenchBlock,
                           .enter_span = markdownBenchSpan,
                           .leave_span = markdownBenchSpan,
                           .text = markdownBenchText,
                           .debug_log = nullptr,
                           .syntax = nullptr};
    qint64 blocks = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(md_parse(answer.constData(), MD_SIZE(answer.size()), &parser, &blocks));
        benchmark::DoNotOptimize(blocks);
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}
#endif

} // namespace

#ifdef QUORELL_BENCH_MD4C
BENCHMARK(MarkdownParse_floor)->Name("MarkdownParse/floor")->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(MarkdownParse_blocks)->Name("MarkdownParse/blocks")->Unit(benchmark::kMicrosecond);
