/*
 * Puts a scripted run and session API under a base path of an existing FakeBackend. The
 * constructor gives the endpoints default answers, except for the event stream, which has none
 * until a caller sets one through on(). Run states and session messages set by the caller are held
 * in a shared State that the handlers look up on each request. The same path patterns are kept in
 * a second router, which sorts the backend's recorded requests by endpoint afterwards. The static
 * helpers build the parts and replies of an event stream.
 */
#include "tools/fakebackend/hermes/FakeHermesServer.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Route.h"
#include "tools/fakebackend/Router.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include <array>
#include <utility>

namespace quorell::fake {

namespace {

using Endpoint = FakeHermesServer::Endpoint;

struct EndpointRoute
{
    Endpoint endpoint;
    const char *method;
    const char *path;
};

// routeOf uses the enumerator's value as index, so the rows have to stand in the order of the
// Endpoint enumerators. A new endpoint needs its row in the same position and a larger array size.
constexpr std::array<EndpointRoute, 7> endpointRoutes{{
    {Endpoint::createRun, "POST", "/v1/runs"},
    {Endpoint::runState, "GET", "/v1/runs/{run_id}"},
    {Endpoint::approval, "POST", "/v1/runs/{run_id}/approval"},
    {Endpoint::stop, "POST", "/v1/runs/{run_id}/stop"},
    {Endpoint::steer, "POST", "/v1/runs/{run_id}/steer"},
    {Endpoint::events, "GET", "/v1/runs/{run_id}/events"},
    {Endpoint::sessionMessages, "GET", "/api/sessions/{session_id}/messages"},
}};

const EndpointRoute &routeOf(Endpoint endpoint)
{
    return endpointRoutes[std::size_t(endpoint)];
}

Reply notFound(const QString &what)
{
    return Reply::json(QJsonObject{{QStringLiteral("error"), what + QStringLiteral(" not found")}}, 404);
}

Reply runAnswer(const Request &request, const QString &status)
{
    return Reply::json(QJsonObject{
        {QStringLiteral("run_id"), request.pathParams.value(QStringLiteral("run_id"))},
        {QStringLiteral("status"), status},
    });
}

// A query number that is a plain non-negative decimal, else fallback.
qsizetype queryNumber(const QUrlQuery &query, const QString &key, qsizetype fallback)
{
    bool ok = false;
    const qlonglong value = query.queryItemValue(key).toLongLong(&ok);
    return ok && value >= 0 ? qsizetype(value) : fallback;
}

} // namespace

// Creating a run only raises the counter and adds no run state, so reading run_fake1 gives 404
// until setRunState is called for it.
struct FakeHermesServer::State
{
    QHash<QString, QJsonObject> runStates;
    QHash<QString, QJsonArray> sessions;
    int createdRuns = 0;
    // Tells the recorded requests apart by the same patterns.
    Router patterns;
    // Keyed by the address of the route inside patterns, so it is only valid together with that
    // router and while its routes stay where they are.
    QHash<const Route *, Endpoint> endpointOfPattern;
};

// The path is joined by plain concatenation and the table's paths start with a slash, so the base
// path should end without one: "/hermes" gives "/hermes/v1/runs".
FakeHermesServer::FakeHermesServer(FakeBackend &backend, QByteArray basePath)
    : m_backend(backend)
    , m_basePath(std::move(basePath))
    , m_state(std::make_shared<State>())
{
    for (const EndpointRoute &route : endpointRoutes) {
        const QByteArray pattern = m_basePath + route.path;
        m_state->endpointOfPattern.insert(&m_state->patterns.route(route.method, pattern), route.endpoint);
    }
    // The handlers belong to the backend, which may outlive this object. Through the weak pointer
    // they don't keep the state alive, and once it is gone they answer with number 0 or a 404.
    const std::weak_ptr<State> state = m_state;

    on(Endpoint::createRun).always([state](const Request &) {
        const std::shared_ptr<State> held = state.lock();
        // Raised before use, so the first run is run_fake1.
        const int number = held ? ++held->createdRuns : 0;
        return Reply::json(QJsonObject{
            {QStringLiteral("run_id"), QStringLiteral("run_fake%1").arg(number)},
            {QStringLiteral("status"), QStringLiteral("queued")},
        });
    });
    on(Endpoint::runState).always([state](const Request &request) {
        const QString runId = request.pathParams.value(QStringLiteral("run_id"));
        const std::shared_ptr<State> held = state.lock();
        if (!held || !held->runStates.contains(runId))
            return notFound(QStringLiteral("Run"));
        return Reply::json(held->runStates.value(runId));
    });
    on(Endpoint::approval).always([](const Request &request) {
        return runAnswer(request, QStringLiteral("resolved"));
    });
    on(Endpoint::stop).always([](const Request &request) { return runAnswer(request, QStringLiteral("stopping")); });
    on(Endpoint::steer).always([](const Request &request) { return runAnswer(request, QStringLiteral("steered")); });
    on(Endpoint::sessionMessages).always([state](const Request &request) {
        const QString sessionId = request.pathParams.value(QStringLiteral("session_id"));
        const std::shared_ptr<State> held = state.lock();
        if (!held || !held->sessions.contains(sessionId))
            return notFound(QStringLiteral("Session"));
        const QJsonArray messages = held->sessions.value(sessionId);
        const QUrlQuery query(QString::fromLatin1(request.query()));
        const qsizetype offset = queryNumber(query, QStringLiteral("offset"), 0);
        // The default is the full count, so leaving out the limit, or sending a negative one,
        // returns everything from the offset on.
        const qsizetype limit = queryNumber(query, QStringLiteral("limit"), messages.size());
        QJsonArray page;
        // Compares the distance from the offset, which can't overflow as offset plus limit could.
        // With 5 messages, offset 3 and limit 10 give the messages at 3 and 4; an offset of 5 or
        // more gives an empty page.
        for (qsizetype index = offset; index < messages.size() && index - offset < limit; ++index)
            page.append(messages.at(index));
        return Reply::json(QJsonObject{{QStringLiteral("data"), page}});
    });
}

QUrl FakeHermesServer::baseUrl() const
{
    QUrl url = m_backend.baseUrl();
    url.setPath(QString::fromLatin1(m_basePath));
    return url;
}

Route &FakeHermesServer::on(Endpoint endpoint)
{
    const EndpointRoute &route = routeOf(endpoint);
    return m_backend.on(route.method, m_basePath + route.path);
}

// Replaces the whole state of the run, and the next read returns it, so a test can move a run
// along between requests.
void FakeHermesServer::setRunState(const QString &runId, const QJsonObject &state)
{
    m_state->runStates.insert(runId, state);
}

void FakeHermesServer::setSessionMessages(const QString &sessionId, const QJsonArray &messages)
{
    m_state->sessions.insert(sessionId, messages);
}

// Filters the backend's full record on each call and keeps its order. The patterns include the
// base path, so requests to other routes of the same backend don't match.
QList<Request> FakeHermesServer::received(Endpoint endpoint) const
{
    QList<Request> matching;
    for (const Request &request : m_backend.requests()) {
        const std::optional<Router::Match> match = m_state->patterns.match(request.method, request.path());
        if (match && m_state->endpointOfPattern.value(match->route) == endpoint)
            matching.append(request);
    }
    return matching;
}

// A body that isn't a JSON object becomes an empty object instead of being skipped, so the indexes
// line up with those of received.
QList<QJsonObject> FakeHermesServer::receivedBodies(Endpoint endpoint) const
{
    QList<QJsonObject> bodies;
    for (const Request &request : received(endpoint))
        bodies.append(request.json().object());
    return bodies;
}

// The blank line ends the event. Compact JSON is needed because indented output would spread over
// lines that lack the "data: " prefix.
Reply::Part FakeHermesServer::event(const QJsonObject &event, std::chrono::milliseconds delay)
{
    return {.delay = delay, .data = "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n"};
}

// Sends the text with a single newline and no prefix, so unlike event it does not finish an event
// by itself.
Reply::Part FakeHermesServer::line(const QByteArray &text, std::chrono::milliseconds delay)
{
    return {.delay = delay, .data = text + '\n'};
}

Reply FakeHermesServer::events(QList<Reply::Part> parts, StreamEnd end)
{
    // Summed before the parts are moved into the reply, after which they can't be counted. One
    // event of {} is 10 bytes, so its cut is set at 11.
    qint64 bytes = 0;
    for (const Reply::Part &part : parts)
        bytes += part.data.size();
    Reply reply = Reply::eventStream(std::move(parts));
    // A cut past the last byte sends every part whole, then closes without
    // the body's end.
    if (end == StreamEnd::dropsConnection)
        reply.droppingAfter(bytes + 1);
    return reply;
}

Reply FakeHermesServer::events(const QList<QJsonObject> &events, StreamEnd end)
{
    QList<Reply::Part> parts;
    for (const QJsonObject &object : events)
        parts.append(event(object));
    // The class name is needed because the parameter events hides the function of the same name.
    return FakeHermesServer::events(std::move(parts), end);
}

} // namespace quorell::fake
