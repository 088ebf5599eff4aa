#include "bench/QuietChatServices.h"
#include "bench/Targets.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// What an open thread view does with its view model's news of the live
// sessions: lays its timeline out again once the events of the moment are
// handled.
class TimelineReader final : public QObject
{
public:
    explicit TimelineReader(ChatViewModel &chat)
        : m_chat(chat)
    {
        connect(&chat, &ChatViewModel::liveSessionsChanged, this, [this] {
            if (std::exchange(m_scheduled, true))
                return;
            QTimer::singleShot(0, this, [this] {
                m_scheduled = false;
                benchmark::DoNotOptimize(m_chat.timelineEntries({}));
                ++m_layouts;
            });
        });
    }

    int layouts() const { return m_layouts; }

private:
    ChatViewModel &m_chat;
    bool m_scheduled = false;
    int m_layouts = 0;
};

// A short conversation of the thread: questions and their answers.
QList<ChatMessage> conversation(const QString &threadId)
{
    static const QDateTime origin = QDateTime(QDate(2026, 11, 2), QTime(9, 0), Qt::UTC);
    QList<ChatMessage> messages;
    for (int i = 0; i < 40; ++i) {
        ChatMessage message;
        message.id = QStringLiteral("%1-message-%2").arg(threadId).arg(i);
        message.threadId = threadId;
        message.role = i % 2 ? QStringLiteral("assistant") : QStringLiteral("user");
        message.content = i % 2 ? QStringLiteral("The build passed; the deploy waits for the review.")
                                : QStringLiteral("How did the build go?");
        message.createdAt = origin.addSecs(i * 30);
        messages.append(message);
    }
    return messages;
}

// Chat screens open on several threads, each with a live turn of its own,
// the rest of the app quiet around them; the first thread's turn streams.
class OpenThreads
{
public:
    explicit OpenThreads(int count)
    {
        Wyrle wyrle;
        wyrle.id = QStringLiteral("wyrle-1");
        for (int i = 0; i < count; ++i) {
            Thread thread;
            thread.id = QStringLiteral("thread-%1").arg(i);
            thread.wyrleId = wyrle.id;
            thread.agentName = QStringLiteral("Research agent");
            m_screens.push_back(std::make_unique<ChatViewModel>(thread, wyrle, QList<Role>{},
                bench::QuietChatServices::dependencies(), m_chatServices.services()));
            ChatContext::get(*m_screens.back()).messageList().setMessages(conversation(thread.id));
            m_views.push_back(std::make_unique<TimelineReader>(*m_screens.back()));

            ChatMessage question;
            question.id = QStringLiteral("user-message-%1").arg(i);
            question.threadId = thread.id;
            question.role = QStringLiteral("user");
            question.content = QStringLiteral("And the build after that?");
            auto session = std::make_shared<StreamingSession>(StreamingSession::Dependencies{.clock = m_clock},
                thread.id, std::nullopt, QList<Role>{}, question, QStringLiteral("key-%1").arg(i), QUuid::createUuid(),
                m_analytics, std::nullopt);
            session->adoptTurnId(QStringLiteral("turn-%1").arg(i));
            session->isSending = true;
            m_manager.registry().storeSession(session);
            m_sessions.push_back(std::move(session));
        }
        passLoop();
    }

    // One text fact of the first thread's turn, told as the event stream's
    // are, in one delivery: its live answer grows by a word (and, to keep
    // every round alike, is cut back now and then) and it was heard now.
    void streamFact()
    {
        StreamingSession &session = *m_sessions.front();
        const StreamingSession::NoticeHold hold = session.holdNotices();
        TurnSessionStore store = session.turnSessionStore();
        TurnRendererState &state = store.rendererState();
        state.threadStateUpdateStarted = true;
        state.answer = m_facts++ % 50 == 0 ? QStringLiteral("The next build") : state.answer + QStringLiteral(" and");
        session.setTurnSessionStore(store);
        session.notify(StreamingSession::Field::store);
        session.noteHeard(m_clock.now());
    }

    // One pass of the main loop: the screens' coalesced syncs run.
    static void passLoop()
    {
        RunLoopObservers::wakeUp();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    bool firstScreenFollows() const { return m_screens.front()->isSending(); }
    // The timelines laid out so far, over every view.
    int layouts() const
    {
        int count = 0;
        for (const std::unique_ptr<TimelineReader> &view : m_views)
            count += view->layouts();
        return count;
    }

private:
    bench::QuietChatServices m_chatServices;
    SystemClock &m_clock = m_chatServices.streaming.clock;
    AnalyticsService &m_analytics = m_chatServices.streaming.analytics;
    ChatStreamingManager &m_manager = m_chatServices.streaming.manager;
    std::vector<std::unique_ptr<ChatViewModel>> m_screens;
    std::vector<std::unique_ptr<TimelineReader>> m_views;
    std::vector<std::shared_ptr<StreamingSession>> m_sessions;
    int m_facts = 0;
};

// One streamed fact in one thread and the loop pass after it, with this many
// chat screens open on threads that each run a turn: the view models' syncs
// and the views' layouts of their timelines.
void ThreadChanges_chunk(benchmark::State &state)
{
    OpenThreads threads(int(state.range(0)));
    threads.streamFact();
    OpenThreads::passLoop();
    if (!threads.firstScreenFollows()) {
        state.SkipWithError("the streaming thread's screen does not follow its session");
        return;
    }
    const int layoutsBefore = threads.layouts();
    for (auto _ : state) {
        threads.streamFact();
        OpenThreads::passLoop();
    }
    // 1 when only the streaming thread's view follows the chunk.
    state.counters["layouts"] = double(threads.layouts() - layoutsBefore) / double(state.iterations());
}

} // namespace

BENCHMARK(ThreadChanges_chunk)->Name("ThreadChanges/chunk")->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

namespace {

// The other threads' screens cost a chunk nothing.
const quorell::bench::Targets threadChangesTargets{
    quorell::bench::atMostTimes("ThreadChanges/chunk/20", 1.2, "ThreadChanges/chunk/1"),
};

} // namespace
