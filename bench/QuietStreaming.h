/*
 * Builds a streaming manager whose surroundings are stubs, so a bench can construct and use it
 * without the rest of the app. One stub answers questions about threads, presence and workspace
 * with constants, and the other turns each backend call into a failed task. QuietStreaming creates
 * the stubs first and passes their parts() to the manager, along with one clock and an analytics
 * service. Neither stub holds state, so answers don't depend on earlier calls.
 */
#pragma once

#include "bench/BenchClient.h"
#include "models/chat/TurnRequests.h"
#include "models/workspace/Thread.h"
#include "platform/analytics/LogAnalyticsClient.h"
#include "platform/analytics/LogCrashReportClient.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingCollaborators.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnBackend.h"

#include <QCoro/QCoroTask>

#include <QtCore/QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quorell::bench {

// The rest of the app as far as the streaming manager needs it, every part
// quiet: nothing is sent, logged or refreshed.
class QuietStreamingCollaborators final : public TurnQueueHandoff,
                                          public TurnStartContext,
                                          public TurnPresence,
                                          public ThreadRefreshes,
                                          public TurnWorkspaceLookup
{
public:
    // One object fills all five roles: each *this converts to a different base class.
    StreamingCollaborators parts() { return {*this, *this, *this, *this, *this}; }

    void continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &, const QString &) override {}
    void releaseSessionForQueue(const std::shared_ptr<StreamingSession> &) override {}
    QCoro::Task<void> requeueRefusedStart(QueuedMessage, std::shared_ptr<StreamingSession>, QString) override
    {
        // Without a co_return the body would not be a coroutine, and the function would end
        // without returning a Task. The other Task<void> stubs here need theirs for the same
        // reason.
        co_return;
    }
    // Together with the next two answers this describes a user who is looking at "thread-1" in an
    // active app and has not been away. A bench using another thread id gets the answers for a
    // thread that is not on screen.
    std::optional<QString> visibleThreadId() const override { return QStringLiteral("thread-1"); }
    bool applicationIsActive() const override { return true; }
    bool wasAway(const QDateTime &) const override { return false; }
    void offerReplyNotifications(const QString &) override {}
    DraftsAPI::SentStamp takeSentStamp(const QString &) override { return {}; }
    std::optional<TaskHandle> pendingClaudeSave(const QString &) const override { return std::nullopt; }
    void invalidateThreadLists(const QString &, const std::optional<QString> &) override {}
    QCoro::Task<void> refreshWyrleThreadsAfterTurn(QString, QString) override { co_return; }
    QCoro::Task<void> refreshThreadMetadata(QString) override { co_return; }
    QCoro::Task<void> requestThreadMessagesRefresh(QString) override { co_return; }
    QCoro::Task<QString> enabledSkills(std::optional<QString>) override { co_return QString(); }
    bool agentSendsBlocked() const override { return false; }
    void announce(const QString &) override {}
    // The thread id is ignored, so each thread belongs to the same id that defaultWyrleId()
    // returns.
    std::optional<QString> wyrleIdForThread(const QString &) const override { return QStringLiteral("wyrle-1"); }
    // Answers nullopt, which a caller can tell apart from a known but empty list of roles.
    std::optional<QList<Role>> rolesOfWyrle(const QString &) const override { return std::nullopt; }
    std::optional<QString> defaultWyrleId() const override { return QStringLiteral("wyrle-1"); }
    std::optional<Thread> storedThread(const QString &) const override { return std::nullopt; }
    QCoro::Task<bool> refreshWaitingWork() override { co_return false; }
};

// A backend that is not there: every call fails.
class NoTurnBackend final : public TurnStarts, public TurnCancels, public ActiveTurnReads, public TurnAnswers
{
public:
    TurnBackend parts() { return {*this, *this, *this, *this}; }

    QCoro::Task<StartTurnResponse> startTurn(TurnSend, QString, QUuid, DraftsAPI::SentStamp) override
    {
        // The throw happens inside a coroutine, so the call itself still returns a Task, and the
        // exception surfaces where that task is awaited. The co_return below is never reached, but
        // it is what makes this a coroutine; without it the exception would leave straight from
        // the call. The other methods follow the same pattern.
        fail();
        co_return {};
    }
    QCoro::Task<StartTurnResponse> startSteeredTurn(TurnsAPI::SteeredTurnRequest, QString, QUuid,
        CancellationToken) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<TurnStateSnapshot> cancelTurn(QString) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<TurnsAPI::ActiveTurnListResponse> listActiveTurns(std::optional<QString>) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<TurnStateSnapshot> loadTurnStateAs(QString, QString) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<TurnStateSnapshot> loadTurnState(QString) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<void> resolveApproval(ApprovalCardAction) override
    {
        fail();
        co_return;
    }
    QCoro::Task<TurnStateSnapshot> answerTurn(QString, QString) override
    {
        fail();
        co_return {};
    }
    QCoro::Task<TurnStateSnapshot> resumeTurn(QString) override
    {
        fail();
        co_return {};
    }

private:
    // Marked noreturn because it can only throw; callers get a std::runtime_error with this one
    // message, whichever method they used.
    [[noreturn]] static void fail() { throw std::runtime_error("no backend"); }
};

// A streaming manager of the account "uid-1" on the real clock, with the rest of
// the app quiet around it: no backend, no analytics sent.
struct QuietStreaming
{
    // Declared first because the analytics service, the manager and the session dependencies are
    // all given this clock. QuietChatServices passes it on too, so they share one time source.
    SystemClock clock;
    LogAnalyticsClient analyticsClient;
    LogCrashReportClient crashReports;
    BackendInfo info{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // Reports no current account, although the manager below has a user id. The client, crash
    // reports, info and clock it takes must be declared above it.
    AnalyticsService analytics{AnalyticsService::Dependencies{.client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(); },
        .info = info,
        .clock = clock}};
    QuietStreamingCollaborators collaborators;
    NoTurnBackend backend;
    BackendUser backendUser{User{.id = QStringLiteral("user-1")}};
    // Declared last so that what it is given already exists, and so that it is destroyed before
    // the stubs, the analytics and the clock. Note the two ids: userId is "uid-1", while
    // backendUser carries "user-1".
    ChatStreamingManager manager{ChatStreamingManager::Dependencies{.operations = {},
        .backend = backend.parts(),
        .collaborators = collaborators.parts(),
        .analytics = analytics,
        .clock = clock,
        .session = StreamingSession::Dependencies{.clock = clock},
        .userId = QStringLiteral("uid-1"),
        .backendUser = backendUser}};
};

} // namespace quorell::bench
