#pragma once

#include "models/chat/RunRecords.h"
#include "platform/net/HTTPTransport.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/turnstream/TurnRunner.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/TestText.h"

#include <QtCore/QStringList>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace quorell::test {

// The expected calls, written as the recorder writes them.
inline QStringList callLines(std::initializer_list<const char *> lines)
{
    QStringList result;
    for (const char *line : lines)
        result << u8(line);
    return result;
}

// A turn runner whose collaborators the test controls, and callbacks that
// write every call down as one line of `calls`, in order:
//   "planning <text>", "tool <name> started|succeeded|failed", "tasks <n>",
//   "answer <text>", "reset", "update <text> <turn>", "thread state",
//   "steering", "owner <turn>", "heard", "finished <reply id or -> <status>",
//   "final <status>", "failure <text>", "gate <status>",
//   "clarification <question> <true|false>", "approval", "suspended <status>",
//   "interrupted", "opened", "sleep <ms>", "load messages <thread> <limit>",
//   "load message <id>", "load state <turn>".
struct TurnRunnerFixture
{
    FakeClock clock;
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    net::HTTPTransport transport;
    QStringList calls;
    // The answer as the callbacks built it: deltas appended, resets clearing.
    QString answer;

    // What the collaborators answer.
    QString userId{QStringLiteral("u1")};
    std::optional<QString> idToken{QStringLiteral("id-token")};
    std::optional<QString> wyrleKey{QStringLiteral("a2V5")};
    QString apiBaseURL{QStringLiteral("http://127.0.0.1:1/api/v1")};
    // Newest last, as the chat service returns them; a missing thread fails.
    std::map<QString, QList<ChatMessage>> threadMessages;
    std::map<QString, ChatMessage> messagesById;
    std::function<TurnStateSnapshot(const QString &turnId)> turnState = [](const QString &) -> TurnStateSnapshot {
        throw std::runtime_error("no turn state");
    };
    // The gate's answer; none leaves shouldApplySnapshot absent.
    std::optional<bool> gate{};
    // Sleeps go through the fake clock unless this is set: then they return
    // at once (after being written down).
    bool instantSleeps{true};

    TurnRunner::Dependencies dependencies()
    {
        return TurnRunner::Dependencies{
            .reconnectInterval = std::chrono::milliseconds(500),
            .now = [this] { return clock.now(); },
            .sleeper = [this](std::chrono::milliseconds delay, CancellationToken token) -> QCoro::Task<void> {
                calls << QStringLiteral("sleep %1").arg(delay.count());
                if (instantSleeps)
                    co_return;
                try {
                    co_await clock.sleep(delay, std::move(token));
                } catch (...) {
                }
            },
            .loadMessages = [this](QString threadId, qint64 limit,
                                CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
                calls << QStringLiteral("load messages %1 %2").arg(threadId).arg(limit);
                const auto found = threadMessages.find(threadId);
                if (found == threadMessages.end())
                    throw std::runtime_error("no such thread");
                co_return QList<ChatMessage>(found->second);
            },
            .loadMessage = [this](QString messageId, CancellationToken) -> QCoro::Task<ChatMessage> {
                calls << QStringLiteral("load message ") + messageId;
                const auto found = messagesById.find(messageId);
                if (found == messagesById.end())
                    throw std::runtime_error("no such message");
                co_return ChatMessage(found->second);
            },
            .loadTurnState = [this](QString turnId, CancellationToken) -> QCoro::Task<TurnStateSnapshot> {
                calls << QStringLiteral("load state ") + turnId;
                co_return turnState(turnId);
            },
            .urlSession = std::nullopt,
            .sharedSession = transport,
            .userId = userId,
            .getIDToken = [this](QString) -> QCoro::Task<std::optional<QString>> {
                co_return std::optional<QString>(idToken);
            },
            .getWyrleKey = [this](QString) -> QCoro::Task<std::optional<QString>> {
                co_return std::optional<QString>(wyrleKey);
            },
            .apiBaseURL = [this] { return apiBaseURL; },
            .journeys = journeys,
        };
    }

    TurnRunner runner() { return TurnRunner(dependencies()); }

    ProgressCallbacks progressCallbacks()
    {
        return ProgressCallbacks{
            .onPlanningDelta = [this](const QString &t) { calls << QStringLiteral("planning ") + t; },
            .onToolEvent =
                [this](const TurnToolActivity &a) {
                    static const char *const phases[] = {"started", "succeeded", "failed"};
                    calls << QStringLiteral("tool %1 %2").arg(a.tool, QLatin1String(phases[int(a.phase)]));
                },
            .onScratchpadUpdate =
                [this](const QList<AgentTask> &t) { calls << QStringLiteral("tasks %1").arg(t.size()); },
            .onAnswerDelta =
                [this](const QString &t) {
                    answer += t;
                    calls << QStringLiteral("answer ") + t;
                },
            .onAnswerReset =
                [this] {
                    answer.clear();
                    calls << QStringLiteral("reset");
                },
            .onStatusUpdate = [this](const QString &text, const std::optional<QDateTime> &,
                                  const QString &turnId) { calls << QStringLiteral("update %1 %2").arg(text, turnId); },
            .onThreadStateUpdateStarted = [this] { calls << QStringLiteral("thread state"); },
            .onSteeringReply = [this] { calls << QStringLiteral("steering"); },
            .onFactAnswerOwnership = [this](const QString &turnId) { calls << QStringLiteral("owner ") + turnId; },
            .onSnapshot = {},
            .onHeard = [this](const QDateTime &) { calls << QStringLiteral("heard"); },
        };
    }

    // Every callback set; take out the ones a test wants absent.
    TurnRunner::RunCallbacks callbacks()
    {
        TurnRunner::RunCallbacks result{
            .progress = progressCallbacks(),
            .onFinished = [this](std::optional<ChatMessage> reply, TurnStateSnapshot s) -> QCoro::Task<void> {
                calls << QStringLiteral("finished %1 %2").arg(reply ? reply->id : QStringLiteral("-"), s.status);
                co_return;
            },
            .onFinalSnapshot = [this](TurnStateSnapshot s) -> QCoro::Task<void> {
                calls << QStringLiteral("final ") + s.status;
                co_return;
            },
            .onFailureText = [this](QString text) { calls << QStringLiteral("failure ") + text; },
            .shouldApplySnapshot = {},
            .onClarification =
                [this](QString question, bool fromSnapshot) {
                    calls << QStringLiteral("clarification %1 %2")
                                 .arg(question, fromSnapshot ? QStringLiteral("true") : QStringLiteral("false"));
                },
            .onApprovalRequest = [this](HermesApprovalRequest) { calls << QStringLiteral("approval"); },
            .onSuspended = [this](QString status) { calls << QStringLiteral("suspended ") + status; },
            .onStreamInterrupted = [this]() -> QCoro::Task<void> {
                calls << QStringLiteral("interrupted");
                co_return;
            },
            .onStreamOpened = [this] { calls << QStringLiteral("opened"); },
        };
        if (gate) {
            result.shouldApplySnapshot = [this](TurnStateSnapshot s) -> QCoro::Task<bool> {
                calls << QStringLiteral("gate ") + s.status;
                co_return *gate;
            };
        }
        return result;
    }

    // A run's state as the run makes it, with these callbacks.
    TurnRunner::RunState runState(const QString &turnId, const QString &threadId, CancellationToken token = {})
    {
        TurnRunner::RunState state{
            .turnId = turnId,
            .threadId = threadId,
            .callbacks = callbacks(),
            .progress = {},
            .token = std::move(token),
            .cursor = FactCursor::startingOn(turnId),
        };
        state.progress = state.callbacks.progress;
        state.progress.onSnapshot = {};
        return state;
    }

    // A snapshot of turn "t1" with this status and state.
    static TurnStateSnapshot snapshot(const char *status, TurnStateInner state = {}, qint64 version = 1)
    {
        TurnStateSnapshot result;
        result.turnId = QStringLiteral("t1");
        result.threadId = QStringLiteral("th1");
        result.userId = QStringLiteral("u1");
        result.status = u8(status);
        result.state = std::move(state);
        result.version = version;
        return result;
    }
};

} // namespace quorell::test
