#include "tools/fakebackend/demo/LongAnswer.h"
#include "bench/QuietStreaming.h"
#include "bench/Targets.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/LiveTurnStatusLine.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/TurnStatusLineViewModel.h"
#include "models/turn/TurnStatusLine.h"
#include "models/workspace/Thread.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/StreamingSessionRegistry.h"
#include "ui/message/MessageActionAccessibility.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

// One 64-character piece of a long answer as it streams, at the start of the
// answer and at the end of one of 200 KiB: the session takes the piece
// ("arrival"), then everything on the main thread that reads the open
// answer at every piece reads it once, as the app's screens do: the thread
// screen's status line and the sidebar's readers of the session
// ("statusLine"), the streaming bubble's accessible name
// ("accessibleName"), and the live text the bubble shows, kept until the
// next piece as the bubble keeps it ("liveText"). Each times only its own
// part of the piece. What reads the answer must cost a piece about the same
// early and late in it; taking the piece in and keeping the live text copy
// the text itself.
namespace {

using namespace quorell;

constexpr qsizetype streamingPiece = 64;
// Pieces streamed before the answer starts again from the same prefix.
constexpr qsizetype streamingPieces = 128;

// A prose opening, so that the status line has a sentence to show, then the
// long markdown answer.
QString streamingAnswer(qsizetype atLeast)
{
    return QStringLiteral("I went through the build step by step. ") + fake::demo::longMarkdownAnswer(atLeast);
}

// One streaming turn in a thread of the sidebar, the rest of the app quiet.
class StreamingThread
{
public:
    StreamingThread()
    {
        m_thread.id = QStringLiteral("thread-1");
        m_thread.wyrleId = QStringLiteral("wyrle-1");
        m_thread.agentName = QStringLiteral("Research agent");
        ChatMessage question;
        question.id = QStringLiteral("user-message-1");
        question.threadId = m_thread.id;
        question.role = QStringLiteral("user");
        question.content = QStringLiteral("How did the build go?");
        m_session = std::make_shared<StreamingSession>(StreamingSession::Dependencies{.clock = m_streaming.clock},
            m_thread.id, std::nullopt, QList<Role>{}, question, QStringLiteral("key-1"), QUuid::createUuid(),
            m_streaming.analytics, std::nullopt);
        m_session->adoptTurnId(QStringLiteral("turn-1"));
        m_session->isSending = true;
        m_streaming.manager.registry().storeSession(m_session);
    }

    StreamingSession &session() { return *m_session; }

    // The thread screen's status line, the sidebar's row of the thread, the
    // switcher's header and the sidebar's marks.
    void read() const
    {
        ChatTimelineTurnInput turn;
        turn.turnId = QStringLiteral("turn-1");
        turn.agentDisplayName = QStringLiteral("Research agent");
        turn.rendererState = m_session->visibleRendererState();
        turn.turnStatus = m_session->effectiveStatus();
        benchmark::DoNotOptimize(makeStatusLine(turn));

        const ConversationActivity::Now now{.now = m_streaming.clock.now()};
        const ConversationActivity::ThreadContext context{.time = now,
            .fallbackAgentName = QStringLiteral("the agent"),
            .agentNames = nullptr,
            .localAgentId = std::nullopt,
            .unsentThreadIds = {},
            .unreadThreadIds = {}};
        benchmark::DoNotOptimize(ConversationActivity::forThread(m_thread, m_streaming.manager, context));
        const auto agentName = [](const QString &) { return QStringLiteral("Research agent"); };
        for (int reader = 0; reader < 2; ++reader)
            benchmark::DoNotOptimize(currentConversationActivities(m_streaming.manager, agentName, now));
    }

private:
    bench::QuietStreaming m_streaming;
    Thread m_thread;
    std::shared_ptr<StreamingSession> m_session;
};

enum class Timed { arrival, readers };

// One piece an iteration over the answer grown to the argument's length:
// arrive takes the piece in, read reads what it changed. start shows the
// answer's prefix anew every streamingPieces pieces, untimed.
template <typename Start, typename Arrive, typename Read>
void streamingRun(benchmark::State &state, Timed timed, const Start &start, const Arrive &arrive, const Read &read)
{
    using Clock = std::chrono::steady_clock;
    const qsizetype from = state.range(0);
    const qsizetype to = from + streamingPiece * streamingPieces;
    const QString answer = streamingAnswer(to);
    qsizetype shown = 0;
    for (auto _ : state) {
        if (shown == 0 || shown >= to) {
            shown = from;
            start(answer.left(shown));
            read();
        }
        const QString piece = answer.mid(shown, streamingPiece);
        shown += streamingPiece;
        const Clock::time_point began = Clock::now();
        arrive(piece);
        const Clock::time_point arrived = Clock::now();
        read();
        const Clock::time_point done = Clock::now();
        state.SetIterationTime(
            std::chrono::duration<double>(timed == Timed::arrival ? arrived - began : done - arrived).count());
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Read>
void streamingSessionRun(benchmark::State &state, StreamingThread &thread, Timed timed, const Read &read)
{
    streamingRun(
        state, timed, [&](const QString &prefix) { thread.session().replaceAnswer(prefix); },
        [&](const QString &piece) { thread.session().appendAnswerDelta(piece); }, read);
}

void StreamingAnswer_arrival(benchmark::State &state)
{
    StreamingThread thread;
    streamingSessionRun(state, thread, Timed::arrival, [&] { thread.read(); });
}

void StreamingAnswer_statusLine(benchmark::State &state)
{
    StreamingThread thread;
    streamingSessionRun(state, thread, Timed::readers, [&] { thread.read(); });
}

void StreamingAnswer_liveText(benchmark::State &state)
{
    StreamingThread thread;
    QString shown;
    streamingSessionRun(state, thread, Timed::readers,
        [&] { shown = publishableSegmentText(thread.session().visibleRendererState()); });
}

// The bubble's message grows by the piece; the bubble is named for it.
void StreamingAnswer_accessibleName(benchmark::State &state)
{
    QWidget stack;
    MessageBubbleViewModel message{.id = QStringLiteral("live-1"),
        .role = QStringLiteral("assistant"),
        .isStreaming = true};
    streamingRun(
        state, Timed::readers, [&](const QString &prefix) { message.content = prefix; },
        [&](const QString &piece) { message.content += piece; },
        [&] { setMessageBubbleAccessibleName(stack, message); });
}

} // namespace

// A fixed count of pieces: four runs through the answer's end, whatever the
// untimed part of each piece costs.
BENCHMARK(StreamingAnswer_arrival)
    ->Name("StreamingAnswer/arrival")
    ->Arg(1024)
    ->Arg(204800)
    ->Iterations(4 * streamingPieces)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StreamingAnswer_statusLine)
    ->Name("StreamingAnswer/statusLine")
    ->Arg(1024)
    ->Arg(204800)
    ->Iterations(4 * streamingPieces)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StreamingAnswer_accessibleName)
    ->Name("StreamingAnswer/accessibleName")
    ->Arg(1024)
    ->Arg(204800)
    ->Iterations(4 * streamingPieces)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StreamingAnswer_liveText)
    ->Name("StreamingAnswer/liveText")
    ->Arg(1024)
    ->Arg(204800)
    ->Iterations(4 * streamingPieces)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The bubble's naming reads none of the text: a fraction of a microsecond at
// either length, where a ratio would measure the caches the untimed copy of
// the text leaves, not the naming. It has no target.
const quorell::bench::Targets streamingAnswerTargets{
    quorell::bench::atMostTimes("StreamingAnswer/statusLine/204800/iterations:512/manual_time", 1.5,
        "StreamingAnswer/statusLine/1024/iterations:512/manual_time"),
};
