#include "tools/fakebackend/demo/TurnRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AfterCursor.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/PieceGate.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <functional>
#include <optional>

namespace quorell::fake::demo {

namespace {

// The running and waiting turns, the seeded ones and the agent's, of the
// thread "thread_id" names, or of every thread.
Reply listActiveTurns(const DemoStore &store, const DemoAgent &agent, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString threadId = query.queryItemValue(QStringLiteral("thread_id"), QUrl::FullyDecoded);
    QJsonArray turns;
    for (const QJsonArray &listed : {store.activeTurns(), agent.activeTurns(agent.now())}) {
        for (const QJsonValue &turn : listed) {
            if (threadId.isEmpty() || turn[QStringLiteral("thread_id")].toString() == threadId)
                turns.append(turn);
        }
    }
    return Reply::json(QJsonObject{
        {QStringLiteral("turns"), store.seenBy(signedInUid(store, request), turns, QStringLiteral("thread_id"))}});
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
    return Reply::json(
        QJsonObject{{QStringLiteral("events"), page.records}, {QStringLiteral("next_after_id"), page.next}});
}

// Records what the agent's turn does next by itself when it falls due, once
// that is known: that it waits for the user, then its end (the reply saved,
// the turn no longer running), and so on while there is more. Precise: the
// stream sends the terminal fact a millisecond after the end is due, and
// the fact must find the reply it names saved. An end the gate holds back
// comes once the gate lets the last piece out.
void recordWhenDue(FakeBackend &backend, const std::shared_ptr<DemoAgent> &agent, const QString &turnId)
{
    const std::optional<DemoAgent::Clock::time_point> due = agent->nextRecordAt(turnId);
    if (!due) {
        if (agent->awaitsPieces(turnId)) {
            QObject::connect(
                agent->pieces(), &PieceGate::changed, &backend,
                [&backend, agent, turnId] { recordWhenDue(backend, agent, turnId); }, Qt::SingleShotConnection);
        }
        return;
    }
    const auto wait =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(*due - agent->now()), std::chrono::milliseconds(0));
    QTimer::singleShot(wait, Qt::PreciseTimer, &backend, [&backend, agent, turnId, due = *due] {
        // A timer that fires early still records what falls due at its time.
        agent->recordDue(turnId, std::max(due, agent->now()));
        recordWhenDue(backend, agent, turnId);
    });
}

// A turn of the agent for the user's message in the thread; it completes by
// itself once its script has played.
Reply startAgentTurn(FakeBackend &backend, const DemoStore &store, const std::shared_ptr<DemoAgent> &agent,
    const Request &request)
{
    const QJsonDocument body = request.json();
    const QJsonValue threadId = body[QStringLiteral("thread_id")];
    const QJsonValue message = body[QStringLiteral("message")];
    const QJsonValue clientMessageId = body[QStringLiteral("client_message_id")];
    const QJsonValue requestMessageId = body[QStringLiteral("request_message_id")];
    const QJsonValue roleId = body[QStringLiteral("role_id")];
    const bool answersHeldMessage = requestMessageId.isString() && !requestMessageId.toString().isEmpty();
    if (!body.isObject() || !threadId.isString() || !message.isString()
        || !(clientMessageId.isUndefined() || clientMessageId.isString())
        || (message.toString().trimmed().isEmpty() && !answersHeldMessage))
        return detail(QStringLiteral("Invalid turn request"), 422);
    if (!store.hasThread(threadId.toString()))
        return detail(QStringLiteral("Thread not found"), 404);

    const std::optional<QString> clientId =
        clientMessageId.isString() ? std::optional<QString>(clientMessageId.toString()) : std::nullopt;
    const std::optional<QString> askedRole =
        roleId.isString() && !roleId.toString().isEmpty() ? std::optional<QString>(roleId.toString()) : std::nullopt;
    const QString turnId = agent->startTurn(threadId.toString(), message.toString(), clientId, agent->now(), askedRole);
    recordWhenDue(backend, agent, turnId);
    return Reply::json(QJsonObject{{QStringLiteral("turn_id"), turnId}, {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("status"), QStringLiteral("running")}});
}

// The user's choice on the approval the turn waits for: "once", "session" or
// "always" runs the tool, "deny", "reject" or "decline" does not. Only the
// current request of the turn's own run can be answered.
Reply resolveApproval(FakeBackend &backend, const std::shared_ptr<DemoAgent> &agent, const QString &turnId,
    const Request &request)
{
    const QJsonDocument body = request.json();
    const QJsonValue choice = body[QStringLiteral("choice")];
    const QJsonValue expectedVersion = body[QStringLiteral("expected_evidence_version")];
    const QJsonValue resolveAll = body[QStringLiteral("resolve_all")];
    const QJsonValue runId = body[QStringLiteral("run_id")];
    const QJsonValue platform = body[QStringLiteral("platform")];
    if (!body.isObject() || !choice.isString() || !expectedVersion.isDouble()
        || !(resolveAll.isUndefined() || resolveAll.isBool()) || !(runId.isUndefined() || runId.isString())
        || !platform.isString())
        return detail(QStringLiteral("Invalid approval request"), 422);
    static const QStringList approving{QStringLiteral("once"), QStringLiteral("session"), QStringLiteral("always")};
    static const QStringList denying{QStringLiteral("deny"), QStringLiteral("reject"), QStringLiteral("decline")};
    const bool approved = approving.contains(choice.toString());
    if (!approved && !denying.contains(choice.toString()))
        return detail(QStringLiteral("Unknown approval choice"), 422);

    const DemoAgent::Clock::time_point now = agent->now();
    if (agent->waitingFor(turnId, now) != Hold::approval)
        return detail(QStringLiteral("No approval is pending for this turn"), 409);
    if (expectedVersion.toInteger(-1) != agent->evidenceVersion(turnId))
        return detail(QStringLiteral("The approval has changed"), 409);
    if (runId.isString() && runId.toString() != agent->runId(turnId))
        return detail(QStringLiteral("The approval belongs to another run"), 409);
    agent->release(turnId, Release{.approved = approved, .approvalAnsweredOn = platform.toString()}, now);
    recordWhenDue(backend, agent, turnId);
    return Reply::json(QJsonObject{{QStringLiteral("run_id"), agent->runId(turnId)},
        {QStringLiteral("status"), QStringLiteral("resolved")}, {QStringLiteral("resolved"), true}});
}

// The user's answer to the question the turn waits for.
Reply answerQuestion(FakeBackend &backend, const std::shared_ptr<DemoAgent> &agent, const QString &turnId,
    const Request &request)
{
    const QJsonDocument body = request.json();
    const QJsonValue answer = body[QStringLiteral("answer")];
    if (!body.isObject() || !answer.isString() || answer.toString().trimmed().isEmpty())
        return detail(QStringLiteral("Invalid answer"), 422);
    const DemoAgent::Clock::time_point now = agent->now();
    if (agent->waitingFor(turnId, now) != Hold::question)
        return detail(QStringLiteral("No question is pending for this turn"), 409);
    agent->release(turnId, Release{.answer = answer.toString()}, now);
    recordWhenDue(backend, agent, turnId);
    return Reply::json(agent->snapshot(turnId, now));
}

// Lets a waiting turn go on without the user's word: an approval counts as
// not given, so the tool never runs unapproved; a question goes unanswered.
// Any other turn is left as it is. Its state either way.
Reply resumeTurn(FakeBackend &backend, const std::shared_ptr<DemoAgent> &agent, const QString &turnId)
{
    const DemoAgent::Clock::time_point now = agent->now();
    if (agent->release(turnId, Release{}, now))
        recordWhenDue(backend, agent, turnId);
    return Reply::json(agent->snapshot(turnId, now));
}

// Stops a running or waiting turn; a turn that ended stays as it ended. Its
// state either way.
Reply cancelTurn(DemoAgent &agent, const QString &turnId, const Request &request)
{
    const QJsonDocument body = request.json();
    if (!body.isObject() || !body[QStringLiteral("platform")].isString())
        return detail(QStringLiteral("Invalid cancel request"), 422);
    const DemoAgent::Clock::time_point now = agent.now();
    agent.cancel(turnId, now);
    return Reply::json(agent.snapshot(turnId, now));
}

// A message the user sends into a run that goes on: it joins the thread at
// once, marked as steering, and the run takes it in.
Reply steerRun(DemoAgent &agent, const Request &request)
{
    const QJsonDocument body = request.json();
    const QJsonValue message = body[QStringLiteral("message")];
    const QJsonValue clientMessageId = body[QStringLiteral("client_message_id")];
    if (!body.isObject() || !message.isString() || message.toString().trimmed().isEmpty()
        || !clientMessageId.isString())
        return detail(QStringLiteral("Invalid steering request"), 422);
    const std::optional<QString> messageId = agent.steer(request.pathParams.value(QStringLiteral("run_id")),
        message.toString(), clientMessageId.toString(), agent.now());
    if (!messageId)
        return detail(QStringLiteral("No running turn of this run"), 409);
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("accepted")},
        {QStringLiteral("message_id"), *messageId}});
}

// The demo holds no message back from its agent: there is never a late one.
Reply lateMessage(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    if (!store.hasThread(query.queryItemValue(QStringLiteral("thread_id"), QUrl::FullyDecoded)))
        return detail(QStringLiteral("Thread not found"), 404);
    return Reply::json(
        QJsonObject{{QStringLiteral("message_id"), QJsonValue::Null}, {QStringLiteral("role_id"), QJsonValue::Null}});
}

// The seeded turn as "/turns/{id}/state" and a "catchup" event carry it: as
// its listing shows it, for nothing in the demo moves it on. None for a turn
// that is not seeded.
std::optional<QJsonObject> seededTurnSnapshot(const DemoStore &store, const QString &turnId)
{
    for (const QJsonValue &listed : store.activeTurns()) {
        if (listed[QStringLiteral("turn_id")].toString() != turnId)
            continue;
        QJsonObject snapshot;
        for (const char *key : {"turn_id", "thread_id", "user_id", "status", "version", "state", "run_started_at"})
            snapshot.insert(QLatin1String(key), listed[QLatin1String(key)]);
        snapshot.insert(QStringLiteral("updated_at"), listed[QStringLiteral("last_fact_at")]);
        return snapshot;
    }
    return std::nullopt;
}

// A seeded turn's stream: its snapshot, then a comment now and then, as a
// quiet stream of a turn that waits keeps its connection.
Reply seededTurnEvents(const QJsonObject &snapshot)
{
    const QByteArray catchUp = QByteArrayLiteral("event: catchup\ndata: ")
        + QJsonDocument(snapshot).toJson(QJsonDocument::Compact)
        + QByteArrayLiteral("\n\nevent: replayed\ndata: {}\n\n");
    const auto heartbeat = [] { return std::optional<QByteArray>(QByteArrayLiteral(": waiting\n\n")); };
    return Reply::eventStream(
        {{std::chrono::milliseconds(0), catchUp}, {std::chrono::seconds(15), {}, heartbeat, true}});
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

StartAgentTurn serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    std::chrono::milliseconds agentPause, const std::shared_ptr<const PieceGate> &pieces, qsizetype longAnswerBytes)
{
    const auto agent = std::make_shared<DemoAgent>(store, agentPause, &DemoAgent::Clock::now, pieces);
    agent->answerNextAtLength(longAnswerBytes);
    backend.on("POST", "/api/v1/chat/turns").always(signedIn(store, [&backend, store, agent](const Request &request) {
        return startAgentTurn(backend, *store, agent, request);
    }));
    backend.on("POST", "/api/v1/agent-runs/{run_id}/steer").always(signedIn(store, [agent](const Request &request) {
        return steerRun(*agent, request);
    }));
    backend.on("GET", "/api/v1/chat/late-message").always(signedIn(store, [store](const Request &request) {
        return lateMessage(*store, request);
    }));
    backend.on("GET", "/api/v1/turns/{turn_id}/events").always(signedIn(store, [store, agent](const Request &request) {
        if (const std::optional<QJsonObject> seeded =
                seededTurnSnapshot(*store, request.pathParams.value(QStringLiteral("turn_id"))))
            return seededTurnEvents(*seeded);
        return withAgentTurn(*agent, request, [&](const QString &turnId) {
            const std::optional<qint64> after = afterPosition(request, QStringLiteral("after"));
            if (!after)
                return detail(QStringLiteral("after must be a non-negative integer"), 422);
            return agent->events(turnId, *after, agent->now());
        });
    }));
    backend.on("GET", "/api/v1/turns/{turn_id}/state").always(signedIn(store, [store, agent](const Request &request) {
        if (const std::optional<QJsonObject> seeded =
                seededTurnSnapshot(*store, request.pathParams.value(QStringLiteral("turn_id"))))
            return Reply::json(*seeded);
        return withAgentTurn(*agent, request,
            [&](const QString &turnId) { return Reply::json(agent->snapshot(turnId, agent->now())); });
    }));
    backend.on("POST", "/api/v1/turns/{turn_id}/approval")
        .always(signedIn(store, [&backend, agent](const Request &request) {
            return withAgentTurn(*agent, request,
                [&](const QString &turnId) { return resolveApproval(backend, agent, turnId, request); });
        }));
    backend.on("POST", "/api/v1/turns/{turn_id}/answer")
        .always(signedIn(store, [&backend, agent](const Request &request) {
            return withAgentTurn(*agent, request,
                [&](const QString &turnId) { return answerQuestion(backend, agent, turnId, request); });
        }));
    backend.on("POST", "/api/v1/turns/{turn_id}/resume")
        .always(signedIn(store, [&backend, agent](const Request &request) {
            return withAgentTurn(*agent, request,
                [&](const QString &turnId) { return resumeTurn(backend, agent, turnId); });
        }));
    backend.on("POST", "/api/v1/turns/{turn_id}/cancel").always(signedIn(store, [agent](const Request &request) {
        return withAgentTurn(*agent, request,
            [&](const QString &turnId) { return cancelTurn(*agent, turnId, request); });
    }));
    backend.on("GET", "/api/v1/turns/waiting").always(signedIn(store, [store, agent](const Request &request) {
        QJsonArray turns = store->waitingTurns();
        for (const QJsonValue &turn : agent->waitingTurns(agent->now()))
            turns.append(turn);
        return Reply::json(QJsonObject{{QStringLiteral("turns"),
            store->seenBy(signedInUid(*store, request), turns, QStringLiteral("thread_id"))}});
    }));
    backend.on("GET", "/api/v1/turns/active").always(signedIn(store, [store, agent](const Request &request) {
        return listActiveTurns(*store, *agent, request);
    }));
    backend.on("GET", "/api/v1/turns/activity").always(signedIn(store, [store](const Request &request) {
        return listTurnActivity(*store, request);
    }));
    return [&backend, agent](const QString &threadId, const std::optional<QString> &roleId) {
        const QString turnId = agent->startTurn(threadId, QString(), std::nullopt, agent->now(), roleId);
        recordWhenDue(backend, agent, turnId);
        return turnId;
    };
}

} // namespace quorell::fake::demo
