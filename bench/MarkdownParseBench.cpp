#include "tools/fakebackend/demo/LongAnswer.h"
#include "ui/markdown/MarkdownBlockParser.h"

#include <benchmark/benchmark.h>

#ifdef QUORELL_BENCH_MD4C
#include <md4c.h>
#endif

// The block parser over the long agent answer of demo/LongAnswer.h, as
// the markdown view parses it at every update of a streaming answer. The
// floor is md4c parsing the same text as UTF-8 with its GitHub dialect and callbacks that do
// nothing: a mature C parser that also parses inline spans, so the ratio is a
// bound to stay near, not an equal race. Without md4c only the parser runs.
namespace {

using namespace quorell;
using quorell::fake::demo::longMarkdownAnswer;

void MarkdownParse_blocks(benchmark::State &state)
{
    const QString answer = longMarkdownAnswer();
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

int markdownBenchSpan(MD_SPANTYPE, void *, void *)
{
    return 0;
}
int markdownBenchText(MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *)
{
    return 0;
}

void MarkdownParse_floor(benchmark::State &state)
{
    const QByteArray answer = longMarkdownAnswer().toUtf8();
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
