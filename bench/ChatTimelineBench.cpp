#include "bench/BenchClient.h"
#include "bench/QuietChatServices.h"
#include "bench/Targets.h"
#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/DefaultChatTimelineBuilder.h"
#include "models/timeline/IncrementalChatTimelineBuilder.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "services/analytics/AnalyticsService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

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
            message.origin.edit().authorId = QStringLiteral("user-1");
            message.origin.edit().authorType = QStringLiteral("user");
            break;
        case 1:
            message.role = QStringLiteral("assistant");
            message.isIntermediate = true;
            message.turnId = turnId;
            message.toolCalls = QList<ToolCallDetail>{ToolCallDetail{}};
            message.generatedFiles =
                QList<GeneratedFile>{GeneratedFile{.id = benchId("file", i), .name = QStringLiteral("notes.md")}};
            break;
        default:
            message.role = QStringLiteral("assistant");
            message.content = QStringLiteral("Here is what changed in build %1, with the details below.").arg(round);
            message.agentRole = QStringLiteral("Research agent");
            message.model = QStringLiteral("claude-sonnet");
            message.tokens = 1200;
            message.turnId = turnId;
            message.origin.edit().authorType = QStringLiteral("agent");
            if (i % 12 == 3)
                message.generatedFiles = QList<GeneratedFile>{GeneratedFile{.id = benchId("file", i),
                    .name = QStringLiteral("chart.png"),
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
            record.id =
                QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            record.turnId = i % 80 == 2 ? std::optional(turnId) : std::nullopt;
            record.subject = QStringLiteral("Run the deploy script");
            record.approved = true;
            record.answeredAt = benchTime(i);
            input.approvalRecords.append(record);
        }
        if (i % 50 == 0) {
            input.handoffs.append(
                HandoffDispatchTimelineViewModel{.id = QStringLiteral("handoff:") + benchId("handoff", i),
                    .sourceAssetId = benchId("asset", i),
                    .destinationRoleId = QStringLiteral("role-2"),
                    .turnId = turnId,
                    .createdAt = benchTime(i)});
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
// shown, which takes over the unchanged messages. The thread stays open and
// each round one more message streams into it, as the screen's builder sees
// messages arrive; the round count keeps that growth small against the
// thread. The view lays each list out and lets it go before the next change,
// as its render does.
void ChatTimeline_streamedRebuild(benchmark::State &state)
{
    ChatTimelineBuilderInput shownInput = withStreamedMessage(busyThread(int(state.range(0))));
    IncrementalChatTimelineBuilder builder;
    benchmark::DoNotOptimize(builder.build(shownInput));
    for (auto _ : state) {
        state.PauseTiming();
        ChatTimelineBuilderInput input = withStreamedMessage(shownInput);
        state.ResumeTiming();
        if (input != shownInput) {
            const QList<ChatTimelineEntry> shown = builder.build(input);
            benchmark::DoNotOptimize(shown);
        }
        state.PauseTiming();
        shownInput = std::move(input);
        state.ResumeTiming();
    }
}

// The backend's form of busyThread's messages, each with the event that
// reported it, except the newest few the server has not reported yet.
struct BackendThread
{
    QList<ChatMessage> messages;
    QList<ThreadsAPI::ThreadEvent> events;
};

BackendThread backendThread(const ChatTimelineBuilderInput &input)
{
    BackendThread thread;
    for (qsizetype i = 0; i < input.messages.size(); ++i) {
        const EnhancedChatMessage &shown = input.messages[i];
        QJsonObject metadata;
        if (shown.turnId)
            metadata.insert(QStringLiteral("turn_id"), *shown.turnId);
        if (shown.isIntermediate) {
            metadata.insert(QStringLiteral("is_intermediate"), true);
            metadata.insert(QStringLiteral("tool_calls"),
                QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("read_file")}}});
        }
        if (shown.agentRole)
            metadata.insert(QStringLiteral("role_name"), *shown.agentRole);
        if (shown.model)
            metadata.insert(QStringLiteral("model"), *shown.model);
        QJsonArray files;
        for (const GeneratedFile &file : shown.generatedFiles.value_or(QList<GeneratedFile>())) {
            files.append(QJsonObject{{QStringLiteral("id"), file.id}, {QStringLiteral("name"), file.name},
                {QStringLiteral("kind"),
                    file.kind == GeneratedFile::Kind::image ? QStringLiteral("image") : QStringLiteral("file")}});
        }
        if (!files.isEmpty())
            metadata.insert(QStringLiteral("generated_files"), files);

        ChatMessage message;
        message.id = shown.id.isEmpty() ? benchId("local", int(i)) : shown.id;
        message.threadId = input.threadId;
        message.role = shown.role;
        message.content = shown.content;
        message.createdAt = shown.createdAt;
        message.authorId = shown.origin->authorId;
        message.authorType = shown.origin->authorType;
        QMap<QString, AnyCodable> map;
        for (auto it = metadata.constBegin(); it != metadata.constEnd(); ++it)
            map.insert(it.key(), AnyCodable::fromJson(it.value()));
        message.metadata = map;
        thread.messages.append(message);

        if (shown.id.isEmpty() || i >= input.messages.size() - 8)
            continue;
        ThreadsAPI::ThreadEvent event;
        event.id = i + 1;
        event.eventId = benchId("event", int(i));
        event.threadId = input.threadId;
        event.serverSequence = i + 1;
        event.eventType = QStringLiteral("message.created");
        event.messageId = shown.id;
        event.turnId = shown.turnId;
        event.createdAt = shown.createdAt;
        thread.events.append(event);
    }
    return thread;
}

// A chat screen's view model of a busy thread whose turn streams its answer,
// with the rest of the app quiet around it.
class StreamingChatScreen
{
public:
    explicit StreamingChatScreen(int messageCount)
    {
        const BackendThread backend = backendThread(busyThread(messageCount));
        Thread thread;
        thread.id = QStringLiteral("thread-1");
        thread.wyrleId = QStringLiteral("wyrle-1");
        thread.agentName = QStringLiteral("Research agent");
        Wyrle wyrle;
        wyrle.id = QStringLiteral("wyrle-1");
        m_viewModel = std::make_unique<ChatViewModel>(thread, wyrle, QList<Role>{}, dependencies(backend.events),
            m_chatServices.services());
        ChatContext &chat = ChatContext::get(*m_viewModel);
        chat.messageList().setMessages(backend.messages);
        // The events as a refresh of the screen loads them.
        QCoro::waitFor(chat.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false));

        ChatMessage question;
        question.id = QStringLiteral("user-message-live");
        question.threadId = thread.id;
        question.role = QStringLiteral("user");
        question.content = QStringLiteral("And the build after that?");
        m_session = std::make_shared<StreamingSession>(StreamingSession::Dependencies{.clock = m_clock}, thread.id,
            std::nullopt, QList<Role>{}, question, QStringLiteral("key-1"), QUuid::createUuid(), m_analytics,
            std::nullopt);
        m_session->adoptTurnId(benchId("turn", 999999));
        m_manager.registry().storeSession(m_session);
        m_loadedCount = int(backend.messages.size());
    }

    // One text fact of the turn: the live answer grows by a word (and, to
    // keep every round alike, is cut back now and then).
    void streamFact()
    {
        TurnSessionStore store = m_session->turnSessionStore();
        TurnRendererState &state = store.rendererState();
        state.threadStateUpdateStarted = true;
        state.answer = m_facts++ % 50 == 0 ? QStringLiteral("The next build") : state.answer + QStringLiteral(" and");
        m_session->setTurnSessionStore(store);
    }

    // One more message at the end of the thread, as the live session brings
    // it before the server reports it: the screen appends it to its list.
    void receiveMessage()
    {
        ChatMessage message;
        message.id = QStringLiteral("user-message-arrived-%1").arg(m_arrived);
        message.threadId = QStringLiteral("thread-1");
        message.role = QStringLiteral("user");
        message.content = QStringLiteral("And what about the one after?");
        message.createdAt = benchTime(m_loadedCount + m_arrived++);
        ChatContext &chat = ChatContext::get(*m_viewModel);
        chat.messageList().appendMessage(std::move(message));
        chat.messagesDidChange();
    }

    // What the thread view lays out after each change.
    QList<ChatTimelineEntry> timeline() const { return m_viewModel->timelineEntries({}); }

private:
    ChatViewModelDependencies dependencies(QList<ThreadsAPI::ThreadEvent> events)
    {
        ChatViewModelDependencies d = bench::QuietChatServices::dependencies();
        d.loadThreadEvents = [events](QString, qint64 after) -> QCoro::Task<ThreadsAPI::ThreadEventListResponse> {
            co_return ThreadsAPI::ThreadEventListResponse{.events =
                                                              after == 0 ? events : QList<ThreadsAPI::ThreadEvent>{},
                .nextAfterSequence = 1};
        };
        d.loadThreadActivity = [](QString, qint64) -> QCoro::Task<TurnsAPI::ThreadActivityListResponse> {
            co_return {};
        };
        return d;
    }

    bench::QuietChatServices m_chatServices;
    SystemClock &m_clock = m_chatServices.streaming.clock;
    AnalyticsService &m_analytics = m_chatServices.streaming.analytics;
    ChatStreamingManager &m_manager = m_chatServices.streaming.manager;
    std::unique_ptr<ChatViewModel> m_viewModel;
    std::shared_ptr<StreamingSession> m_session;
    int m_loadedCount = 0;
    int m_arrived = 0;
    int m_facts = 0;
};

// The thread view's layout after one streamed fact, through the view model
// as the chat screen drives it. The view lays each list out and lets it go
// before the next change, as its render does.
void ChatTimeline_update(benchmark::State &state)
{
    StreamingChatScreen screen(int(state.range(0)));
    screen.streamFact();
    if (screen.timeline().size() < state.range(0) / 2) {
        state.SkipWithError("the screen shows no busy thread");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        screen.streamFact();
        state.ResumeTiming();
        const QList<ChatTimelineEntry> shown = screen.timeline();
        benchmark::DoNotOptimize(shown);
    }
}

// The thread view's layout after a message arrives at the end of the thread,
// from the screen's message list through the view model to the builder. The
// thread stays open and grows by one message a round, as it does while
// people and agents write in it; the round count keeps that growth small
// against the thread.
void ChatTimeline_messageArrives(benchmark::State &state)
{
    StreamingChatScreen screen(int(state.range(0)));
    screen.streamFact();
    benchmark::DoNotOptimize(screen.timeline());
    for (auto _ : state) {
        screen.receiveMessage();
        const QList<ChatTimelineEntry> shown = screen.timeline();
        benchmark::DoNotOptimize(shown);
    }
}

} // namespace

BENCHMARK(ChatTimeline_floor)
    ->Name("ChatTimeline/floor")
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChatTimeline_build)->Name("ChatTimeline/build")->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChatTimeline_streamedRebuild)
    ->Name("ChatTimeline/streamedRebuild")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChatTimeline_messageArrives)
    ->Name("ChatTimeline/messageArrives")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ChatTimeline_update)
    ->Name("ChatTimeline/update")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

namespace {

const quorell::bench::Targets chatTimelineTargets{
    quorell::bench::timeUnder("ChatTimeline/update/10000", std::chrono::milliseconds(8)),
    quorell::bench::atMostTimes("ChatTimeline/update/40000", 4.6, "ChatTimeline/update/10000"),
    // A streamed message, and a streamed fact, cost what they cost in a short thread.
    quorell::bench::atMostTimes("ChatTimeline/streamedRebuild/10000/iterations:300", 1.5,
        "ChatTimeline/streamedRebuild/1000/iterations:300"),
    quorell::bench::atMostTimes("ChatTimeline/update/10000", 1.5, "ChatTimeline/update/1000"),
    // And so does a message arriving, all the way from the screen's list.
    quorell::bench::atMostTimes("ChatTimeline/messageArrives/10000/iterations:300", 1.5,
        "ChatTimeline/messageArrives/1000/iterations:300"),
};

} // namespace
