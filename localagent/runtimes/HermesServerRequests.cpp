/*
 * Builds each request to the server by passing a method, a list of path segments and, where
 * needed, a JSON body to RuntimeRequestFrame::request, and sends none of them. Requests about one
 * run share runPath, so their paths differ only in what follows the run id. An empty result from
 * the frame is passed on to the caller as it is.
 */
#include "localagent/runtimes/HermesServerRequests.h"

#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

namespace quorell::HermesServerRequests {

namespace {

// With "run_a1" and "stop" the segments are v1, runs, run_a1, stop; without an action the path
// ends at the run id, as the state read needs.
QStringList runPath(const QString &runId, const QString &action = {})
{
    QStringList path{QStringLiteral("v1"), QStringLiteral("runs"), runId};
    if (!action.isEmpty())
        path.append(action);
    return path;
}

} // namespace

std::optional<net::HTTPRequest> createRun(const Endpoint &endpoint, const QJsonObject &payload)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"),
        {QStringLiteral("v1"), QStringLiteral("runs")}, payload);
}

std::optional<net::HTTPRequest> runState(const Endpoint &endpoint, const QString &runId)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"), runPath(runId));
}

std::optional<net::HTTPRequest> approval(const Endpoint &endpoint, const QString &runId, const QJsonObject &body)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), runPath(runId, QStringLiteral("approval")),
        body);
}

std::optional<net::HTTPRequest> stop(const Endpoint &endpoint, const QString &runId)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), runPath(runId, QStringLiteral("stop")));
}

std::optional<net::HTTPRequest> steer(const Endpoint &endpoint, const QString &runId, const QJsonObject &body)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), runPath(runId, QStringLiteral("steer")),
        body);
}

std::optional<net::HTTPRequest> runEvents(const Endpoint &endpoint, const QString &runId)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"), runPath(runId, QStringLiteral("events")));
}

std::optional<net::HTTPRequest> sessionMessages(const Endpoint &endpoint, const QUuid &sessionId,
    std::optional<int> pageOffset)
{
    const QStringList path{QStringLiteral("api"), QStringLiteral("sessions"),
        sessionId.toString(QUuid::WithoutBraces).toLower(), QStringLiteral("messages")};
    std::optional<net::HTTPRequest> request = RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"), path);
    // A refusal by the frame and an invalid URL both pass through untouched, so the caller must
    // still test for them.
    if (request && pageOffset && request->url.isValid()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("order"), QStringLiteral("oldest"));
        query.addQueryItem(QStringLiteral("include_compacted"), QStringLiteral("true"));
        query.addQueryItem(QStringLiteral("limit"), QString::number(sessionPageRows));
        // The offset counts rows, not pages: the third page of 500 is asked for with 1000.
        query.addQueryItem(QStringLiteral("offset"), QString::number(*pageOffset));
        request->url.setQuery(query);
    }
    return request;
}

} // namespace quorell::HermesServerRequests
