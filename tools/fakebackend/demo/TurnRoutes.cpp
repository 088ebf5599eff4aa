#include "tools/fakebackend/demo/TurnRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AfterCursor.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>

#include <functional>
#include <optional>

namespace quorell::fake::demo {

namespace {

// The running turns of the thread "thread_id" names, or of every thread.
Reply listActiveTurns(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString threadId = query.queryItemValue(QStringLiteral("thread_id"), QUrl::FullyDecoded);
    QJsonArray turns;
    for (const QJsonValue &turn : store.activeTurns()) {
        if (threadId.isEmpty() || turn[QStringLiteral("thread_id")].toString() == threadId)
            turns.append(turn);
    }
    return Reply::json(QJsonObject{{QStringLiteral("turns"), turns}});
}

// The turn activity of the thread "thread_id" names, after "after_id".
Reply listTurnActivity(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString threadId = query.queryItemValue(QStringLiteral("thread_id"), QUrl::FullyDecoded);
    if (!store.hasThread(threadId))
        return detail(QStringLiteral("Thread not found"), 404);
    const std::optional<qint64> after = afterPosition(request, QStringLiteral("after_id"));
    if (!after)
        return detail(QStringLiteral("after_id must be a non-negative integer"), 422);
    const RecordsAfter page = recordsAfter(store.turnActivity(threadId), QStringLiteral("id"), *after);
    return Reply::json(QJsonObject{{QStringLiteral("events"), page.records}, {QStringLiteral("next_after_id"), page.next}});
}

// A turn of the agent for the user's message in the thread; it completes by
// itself after the agent's run time.
Reply startAgentTurn(FakeBackend &backend, const DemoStore &store, const std::shared_ptr<DemoAgent> &agent,
    const Request &request)
{
    const QJsonDocument body = request.json();
    const QJsonValue threadId = body[QStringLiteral("thread_id")];
    const QJsonValue message = body[QStringLiteral("message")];
    const QJsonValue clientMessageId = body[QStringLiteral("client_message_id")];
    const QJsonValue requestMessageId = body[QStringLiteral("request_message_id")];
    const bool answersHeldMessage = requestMessageId.isString() && !requestMessageId.toString().isEmpty();
    if (!body.isObject() || !threadId.isString() || !message.isString()
        || !(clientMessageId.isUndefined() || clientMessageId.isString())
        || (message.toString().trimmed().isEmpty() && !answersHeldMessage))
        return detail(QStringLiteral("Invalid turn request"), 422);
    if (!store.hasThread(threadId.toString()))
        return detail(QStringLiteral("Thread not found"), 404);

    const std::optional<QString> clientId =
        clientMessageId.isString() ? std::optional<QString>(clientMessageId.toString()) : std::nullopt;
    const QString turnId = agent->startTurn(threadId.toString(), message.toString(), clientId, DemoAgent::Clock::now());
    // Precise: the stream sends the terminal fact a millisecond after this is
    // due, and the fact must find the reply it names saved.
    QTimer::singleShot(agent->runTime(), Qt::PreciseTimer, &backend, [agent, turnId] { agent->complete(turnId); });
    return Reply::json(QJsonObject{{QStringLiteral("turn_id"), turnId}, {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("status"), QStringLiteral("running")}});
}

// The agent's turn the path names, through `answer`; 404 for any other.
Reply withAgentTurn(const DemoAgent &agent, const Request &request,
    const std::function<Reply(const QString &turnId)> &answer)
{
    const QString turnId = request.pathParams.value(QStringLiteral("turn_id"));
    if (!agent.hasTurn(turnId))
        return detail(QStringLiteral("Turn not found"), 404);
    return answer(turnId);
}

} // namespace

void serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::chrono::milliseconds agentPause)
{
    const auto agent = std::make_shared<DemoAgent>(store, agentPause);
    backend.on("POST", "/api/v1/chat/turns").always(signedIn(store, [&backend, store, agent](const Request &request) {
        return startAgentTurn(backend, *store, agent, request);
    }));
    backend.on("GET", "/api/v1/turns/{turn_id}/events").always(signedIn(store, [agent](const Request &request) {
        return withAgentTurn(*agent, request, [&](const QString &turnId) {
            const std::optional<qint64> after = afterPosition(request, QStringLiteral("after"));
            if (!after)
                return detail(QStringLiteral("after must be a non-negative integer"), 422);
            return agent->events(turnId, *after, DemoAgent::Clock::now());
        });
    }));
    backend.on("GET", "/api/v1/turns/{turn_id}/state").always(signedIn(store, [agent](const Request &request) {
        return withAgentTurn(*agent, request, [&](const QString &turnId) {
            return Reply::json(agent->snapshot(turnId, DemoAgent::Clock::now()));
        });
    }));
    backend.on("GET", "/api/v1/turns/waiting").always(signedIn(store, [store](const Request &) {
        return Reply::json(QJsonObject{{QStringLiteral("turns"), store->waitingTurns()}});
    }));
    backend.on("GET", "/api/v1/turns/active").always(signedIn(store, [store](const Request &request) {
        return listActiveTurns(*store, request);
    }));
    backend.on("GET", "/api/v1/turns/activity").always(signedIn(store, [store](const Request &request) {
        return listTurnActivity(*store, request);
    }));
}

} // namespace quorell::fake::demo
