#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/DefaultChatTimelineBuilder.h"
#include "models/timeline/IncrementalChatTimelineBuilder.h"

#include <QtCore/QHash>

#include <optional>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

QDateTime benchTime(int i)
{
    static const QDateTime origin = QDateTime(QDate(2026, 11, 2), QTime(9, 0), Qt::UTC);
    return origin.addSecs(i * 7);
}

QString benchId(const char *kind, int i)
{
    return QStringLiteral("%1-7c9e6679-7425-40de-944b-%2").arg(QLatin1String(kind)).arg(i, 12, 10, QLatin1Char('0'));
}

// A busy thread in rounds of four: a question, a tool step with a file, the
// answer (some with files of their own) and, now and then, a message without a
// server id; approvals on every tenth turn, one of them answered outside any
// turn, and a hand-off every fiftieth.
ChatTimelineBuilderInput busyThread(int messageCount)
{
    ChatTimelineBuilderInput input;
    input.threadId = QStringLiteral("thread-1");
    for (int i = 0; i < messageCount; ++i) {
        const int round = i / 4;
        const QString turnId = benchId("turn", round);
        EnhancedChatMessage message;
        message.id = i % 200 == 199 ? QString() : benchId("message", i);
        message.threadId = input.threadId;
        message.createdAt = benchTime(i);
        switch (i % 4) {
        case 0:
            message.role = QStringLiteral("user");
            message.content = QStringLiteral("Could you look at the release notes for build %1?").arg(round);
            message.origin.authorId = QStringLiteral("user-1");
            message.origin.authorType = QStringLiteral("user");
            break;
        case 1:
            message.role = QStringLiteral("assistant");
            message.isIntermediate = true;
            message.turnId = turnId;
            message.toolCalls = QList<ToolCallDetail>{ToolCallDetail{}};
            message.generatedFiles = QList<GeneratedFile>{
                GeneratedFile{.id = benchId("file", i), .name = QStringLiteral("notes.md")}};
            break;
        default:
            message.role = QStringLiteral("assistant");
            message.content = QStringLiteral("Here is what changed in build %1, with the details below.").arg(round);
            message.agentRole = QStringLiteral("Research agent");
            message.model = QStringLiteral("claude-sonnet");
            message.tokens = 1200;
            message.turnId = turnId;
            message.origin.authorType = QStringLiteral("agent");
            if (i % 12 == 3)
                message.generatedFiles = QList<GeneratedFile>{
                    GeneratedFile{.id = benchId("file", i), .name = QStringLiteral("chart.png"),
                                  .kind = GeneratedFile::Kind::image}};
            break;
        }
        input.messages.append(message);

        if (i % 4 == 3) {
            WorkTrace trace;
            trace.turnId = turnId;
            trace.turnIds = {turnId};
            trace.startedAt = benchTime(i - 2);
            trace.finishedAt = benchTime(i);
            trace.reasoning = {QStringLiteral("Read the notes")};
            trace.toolCount = 2;
            input.traces.append(trace);
        }
        if (i % 40 == 2) {
            ApprovalRecord record;
            record.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            record.turnId = i % 80 == 2 ? std::optional(turnId) : std::nullopt;
            record.subject = QStringLiteral("Run the deploy script");
            record.approved = true;
            record.answeredAt = benchTime(i);
            input.approvalRecords.append(record);
        }
        if (i % 50 == 0) {
            input.handoffs.append(HandoffDispatchTimelineViewModel{
                .id = QStringLiteral("handoff:") + benchId("handoff", i), .sourceAssetId = benchId("asset", i),
                .destinationRoleId = QStringLiteral("role-2"), .turnId = turnId, .createdAt = benchTime(i)});
            input.canonicalContentOrder.append(QStringLiteral("handoff:") + benchId("handoff", i));
        }
    }
    return input;
}

// The chat screen after one more streamed message: the reply of a new turn
// being written.
ChatTimelineBuilderInput withStreamedMessage(ChatTimelineBuilderInput input)
{
    EnhancedChatMessage question;
    question.id = benchId("message", int(input.messages.size()));
    question.threadId = input.threadId;
    question.role = QStringLiteral("user");
    question.content = QStringLiteral("And the build after that?");
    question.createdAt = benchTime(int(input.messages.size()));
    input.messages.append(question);

    ChatTimelineTurnInput turn;
    turn.turnId = benchId("turn", 999999);
    turn.agentDisplayName = QStringLiteral("Research agent");
    turn.rendererState = TurnRendererState::initialRunning();
    turn.rendererState.threadStateUpdateStarted = true;
    turn.rendererState.answer = QStringLiteral("The next build adds the timeline and fixes two crashes.");
    input.turn = turn;
    return input;
}

// The floor: one hash insert and one id per message, the least any
// de-duplicating pass over the thread does.
void ChatTimeline_floor(benchmark::State &state)
{
    const ChatTimelineBuilderInput input = busyThread(int(state.range(0)));
    for (auto _ : state) {
        QHash<QString, qsizetype> positions;
        QStringList ids;
        for (qsizetype i = 0; i < input.messages.size(); ++i) {
            ids.append(QStringLiteral("message:") + input.messages[i].id);
            positions.insert(ids.constLast(), i);
        }
        benchmark::DoNotOptimize(positions);
    }
}

// As the chat screen does it: the new timeline replaces the one shown.
void ChatTimeline_build(benchmark::State &state)
{
    const ChatTimelineBuilderInput input = busyThread(int(state.range(0)));
    const DefaultChatTimelineBuilder builder;
    QList<ChatTimelineEntry> shown = builder.build(input);
    for (auto _ : state) {
        shown = builder.build(input);
        benchmark::DoNotOptimize(shown);
    }
}

// What the chat screen does when a message streams in: compare the new input
// with the last one, then rebuild with the builder that made the timeline
// shown, which takes over the unchanged messages.
void ChatTimeline_streamedRebuild(benchmark::State &state)
{
    const ChatTimelineBuilderInput before = busyThread(int(state.range(0)));
    const ChatTimelineBuilderInput after = withStreamedMessage(before);
    std::optional<IncrementalChatTimelineBuilder> builder;
    QList<ChatTimelineEntry> shown;
    for (auto _ : state) {
        // A builder that has just shown the thread before the message.
        state.PauseTiming();
        builder.emplace();
        shown = builder->build(before);
        state.ResumeTiming();
        if (after != before)
            shown = builder->build(after);
        benchmark::DoNotOptimize(shown);
    }
}

} // namespace

BENCHMARK(ChatTimeline_floor)->Name("ChatTimeline/floor")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChatTimeline_build)->Name("ChatTimeline/build")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChatTimeline_streamedRebuild)
    ->Name("ChatTimeline/streamedRebuild")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
