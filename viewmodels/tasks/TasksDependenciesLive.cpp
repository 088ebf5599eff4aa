#include "viewmodels/tasks/TasksDependenciesLive.h"

#include "api/client/APIError.h"
#include "api/turns/TurnsAPI.h"
#include "base/time/Clock.h"
#include "models/workspace/ThreadRules.h"
#include "services/roles/RoleService.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnSend.h"
#include "services/threads/ThreadService.h"
#include "viewmodels/thread/NewThreadComposerRoles.h"

#include <QtCore/QSet>

#include <chrono>
#include <utility>

namespace quorell::taskslive {

QCoro::Task<TurnStateSnapshot> lastTurnState(QString turnId, std::optional<QString> account, APIClient &api,
    CancellationToken token)
{
    TurnStateSnapshot snapshot = co_await TurnsAPI::fetchTurnState(turnId, account, api, token);
    QSet<QString> seen{turnId};
    while (snapshot.continuedByTurnId && !seen.contains(*snapshot.continuedByTurnId)) {
        const QString next = *snapshot.continuedByTurnId;
        seen.insert(next);
        snapshot = co_await TurnsAPI::fetchTurnState(next, account, api, token);
    }
    co_return snapshot;
}

QCoro::Task<Thread> createTaskThread(ThreadCreation services, QString text, QString wyrleId,
    std::optional<QString> agentId, std::optional<QString> account, CancellationToken token)
{
    if (!agentId) {
        const QList<Role> roles = co_await services.roles.loadRoles(wyrleId, false, token);
        agentId = preferredThreadRole(services.defaults, wyrleId, roles);
    }
    const OptionalRef<ThreadService> threads = services.threads();
    if (!account || !threads)
        throw APIError(apierror::NoAuthToken{});
    co_return co_await threads->createThread(suggestedTitle(text), std::move(wyrleId), std::move(agentId), {},
        std::move(account), std::move(token));
}

QCoro::Task<std::optional<QString>> startTaskTurn(ChatStreamingManager &streaming, Clock &clock, Thread thread,
    QString text, std::optional<Role> agent, CancellationToken token)
{
    TurnSend send{.threadId = thread.id, .content = std::move(text)};
    if (agent) {
        send.roleId = agent->id;
        send.roles = {*agent};
    }
    const ChatStreamingManager::SessionPtr session = streaming.sendMessage(send);
    if (!session)
        co_return std::nullopt;
    while (!session->turnId() && session->isSending && streaming.session(thread.id) == session) {
        try {
            co_await clock.sleep(std::chrono::milliseconds(200), token);
        } catch (const Cancelled &) {
            co_return std::nullopt;
        }
    }
    co_return session->turnId();
}

} // namespace quorell::taskslive
