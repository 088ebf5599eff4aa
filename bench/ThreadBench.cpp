/*
 * Measures reading a list of threads from JSON and searching thread titles, each beside a plain
 * floor that does the least work of its kind. One generator, threadJson, feeds both halves:
 * threadsJson packs its objects into the bytes the decoders read, and titles takes only their
 * titles for the search. Input is built before the timed loop, with the size given by the
 * registration's Arg. The targets at the end compare runs by their printed names, so the names,
 * the Args and the targets have to change together.
 */
#include "base/json/Document.h"
#include "bench/Targets.h"
#include "models/workspace/Thread.h"
#include "models/workspace/ThreadSearch.h"

#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// The index wraps round the list, so words must not be empty and i must not be negative. With six
// topics, 8 picks index 2, the budget review.
QString pick(const QStringList &words, int i)
{
    return words.at(i % words.size());
}

// A thread as a busy workspace's list returns it: a latest turn with its
// local agent, hand-offs, Claude settings and context, a structured preview.
QJsonObject threadJson(int i)
{
    const QString n = QString::number(i);
    const QStringList topics{QStringLiteral("Release notes"), QStringLiteral("Café roadmap"),
        QStringLiteral("Quarterly budget review"), QStringLiteral("Onboarding flow"),
        QStringLiteral("Naïve Bayes experiment"), QStringLiteral("設計レビュー")};
    // The same i gives the same object, so runs are comparable, while the differing moduli keep
    // neighbouring threads from being alike. The id pads i with zeros to 12 digits, 42 becoming
    // 000000000042, which holds it at the length of a UUID. Times come both with and without
    // milliseconds, so a decoder meets both forms.
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("7c9e6679-7425-40de-944b-%1").arg(i, 12, 10, QLatin1Char('0'))},
        {QStringLiteral("title"), pick(topics, i) + QStringLiteral(" #") + n},
        {QStringLiteral("user_id"), QStringLiteral("user-") + QString::number(i % 7)},
        {QStringLiteral("wyrle_id"), QStringLiteral("wyrle-") + QString::number(i % 5)},
        {QStringLiteral("agent_id"), QStringLiteral("agent-") + QString::number(i % 3)},
        {QStringLiteral("agent_name"), QStringLiteral("Research agent")},
        {QStringLiteral("agent_model"), QStringLiteral("claude-sonnet")},
        {QStringLiteral("is_pinned"), i % 11 == 0},
        {QStringLiteral("is_archived"), false},
        {QStringLiteral("message_count"), qint64(i * 3)},
        {QStringLiteral("created_at"), QStringLiteral("2026-11-02T09:15:00.123Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2026-12-01T10:00:00Z")},
        {QStringLiteral("last_message_at"), QStringLiteral("2026-12-01T10:00:00.456Z")},
        {QStringLiteral("surface_type"), i % 4 ? QStringLiteral("discussion") : QStringLiteral("tasks")},
        {QStringLiteral("structured_preview"),
            QJsonObject{{QStringLiteral("task_open_count"), 3}, {QStringLiteral("task_in_progress_count"), 1},
                {QStringLiteral("task_done_count"), 9}, {QStringLiteral("decision_open_count"), 0},
                {QStringLiteral("decision_revisiting_count"), 0}, {QStringLiteral("decision_decided_count"), 2}}},
        {QStringLiteral("agent_handoffs"), true},
        {QStringLiteral("claude"),
            QJsonObject{{QStringLiteral("provider_account_id"), QStringLiteral("acct-1")},
                {QStringLiteral("model"), QStringLiteral("opus")},
                {QStringLiteral("permissions"), QStringLiteral("ask_first")},
                {QStringLiteral("folder"),
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("f1")},
                        {QStringLiteral("name"), QStringLiteral("quorell")}}}}},
        {QStringLiteral("claude_context"),
            QJsonObject{{QStringLiteral("used_tokens"), 120000}, {QStringLiteral("max_tokens"), 200000}}},
        {QStringLiteral("latest_turn"),
            QJsonObject{{QStringLiteral("turn_id"), QStringLiteral("turn-") + n},
                {QStringLiteral("status"), QStringLiteral("running")},
                {QStringLiteral("last_fact_at"), QStringLiteral("2026-12-01T10:00:00.456Z")},
                {QStringLiteral("started_at"), QStringLiteral("2026-12-01T09:59:00Z")},
                {QStringLiteral("running_tool"), QStringLiteral("shell_command")},
                {QStringLiteral("agent_name"), QStringLiteral("Research agent")},
                {QStringLiteral("local_agent"),
                    QJsonObject{{QStringLiteral("state"), QStringLiteral("online")},
                        {QStringLiteral("last_seen_at"), QStringLiteral("2026-12-01T10:00:00Z")}}}}},
    };
}

QByteArray threadsJson(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(threadJson(i));
    // Compact leaves out indentation and line breaks, which would otherwise add bytes to the
    // throughput without adding any data to decode.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Parses the bytes into Qt's JSON tree and stops there, without building a Thread. The tree is
// destroyed within the iteration, so freeing it is part of the time, as freeing the list is in the
// two decoders below.
void ThreadDecode_floor(benchmark::State &state)
{
    const QByteArray bytes = threadsJson(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    // Total bytes over all iterations, from which the library works out the rate; this makes runs
    // of 10,000 and 20,000 threads comparable per byte.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Goes all the way to Thread objects with json::decode, so the time above the floor's is what
// typed decoding adds. It has no target of its own.
void ThreadDecode_threads(benchmark::State &state)
{
    const QByteArray bytes = threadsJson(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decode<QList<Thread>>(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The same bytes and the same result type as above through json::decodeFast, so a difference
// between the two runs comes from the decoder alone. This is the run the targets hold to the
// floor.
void ThreadDecode_threadsSimdjson(benchmark::State &state)
{
    const QByteArray bytes = threadsJson(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decodeFast<QList<Thread>>(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Builds each whole thread object just to read its title, which keeps the titles identical to
// those decoded above. That is slow, so call it only outside the timed loop.
QStringList titles(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(threadJson(i).value(QStringLiteral("title")).toString());
    return result;
}

// The floor: a case-insensitive substring scan of every title per term.
void ThreadSearch_floor(benchmark::State &state)
{
    const QStringList all = titles(static_cast<int>(state.range(0)));
    const QStringList terms{QStringLiteral("cafe"), QStringLiteral("review")};
    for (auto _ : state) {
        // Ignoring case does not ignore accents, so "cafe" misses the Café titles here and only
        // "review" matches. That is one title in six: 1,667 hits for 10,000 titles, at indexes 2,
        // 8, 14 and so on.
        qsizetype hits = 0;
        for (const QString &title : all) {
            for (const QString &term : terms)
                hits += title.contains(term, Qt::CaseInsensitive);
        }
        // Hands the sum to the benchmark library so that the compiler cannot drop the scan as
        // unused work.
        benchmark::DoNotOptimize(hits);
    }
}

// One keystroke: parse the typed text, then find and mark every term in every
// title, ignoring case, diacritics and width.
void ThreadSearch_highlight(benchmark::State &state)
{
    const QStringList all = titles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Built inside the loop on purpose: moved out, parsing the typed text would no longer be
        // counted.
        const ThreadSearchQuery query(QStringLiteral("cafe review"));
        for (const QString &title : all)
            benchmark::DoNotOptimize(query.highlighted(title));
    }
}

} // namespace

// The library appends each Arg to the name, giving ThreadDecode/floor/10000 and
// ThreadDecode/floor/20000. Both sizes are needed because the targets compare the fast decoder
// with the floor at each of them.
BENCHMARK(ThreadDecode_floor)->Name("ThreadDecode/floor")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreadDecode_threads)->Name("ThreadDecode/threads")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreadDecode_threadsSimdjson)
    ->Name("ThreadDecode/threads_simdjson")
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ThreadSearch_floor)->Name("ThreadSearch/floor")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreadSearch_highlight)->Name("ThreadSearch/keystroke")->Arg(10000)->Unit(benchmark::kMillisecond);

// A factor of 1.0 means no slower than the floor: if Qt takes 50 ms to parse 10,000 threads,
// decodeFast may take at most 50 ms to parse them and fill the Thread list.
const quorell::bench::Targets threadDecodeTargets{
    quorell::bench::atMostTimes("ThreadDecode/threads_simdjson/10000", 1.0, "ThreadDecode/floor/10000"),
    quorell::bench::atMostTimes("ThreadDecode/threads_simdjson/20000", 1.0, "ThreadDecode/floor/20000"),
};
