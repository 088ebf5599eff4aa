#include "localagent/runtimes/HermesServerRequests.h"

#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

namespace quorell::HermesServerRequests {

namespace {

QStringList runPath(const QString &runId, const QString &action = {})
{
    QStringList path{QStringLiteral("v1"), QStringLiteral("runs"), runId};
    if (!action.isEmpty())
        path.append(action);
    return path;
}

} // namespace

net::HTTPRequest createRun(const Endpoint &endpoint, const QJsonObject &payload)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), {QStringLiteral("v1"), QStringLiteral("runs")},
        payload);
}

net::HTTPRequest runState(const Endpoint &endpoint, const QString &runId)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"), runPath(runId));
}

net::HTTPRequest approval(const Endpoint &endpoint, const QString &runId, const QJsonObject &body)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), runPath(runId, QStringLiteral("approval")),
        body);
}

net::HTTPRequest stop(const Endpoint &endpoint, const QString &runId)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), runPath(runId, QStringLiteral("stop")));
}

net::HTTPRequest steer(const Endpoint &endpoint, const QString &runId, const QJsonObject &body)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("POST"), runPath(runId, QStringLiteral("steer")),
        body);
}

net::HTTPRequest runEvents(const Endpoint &endpoint, const QString &runId)
{
    return RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"), runPath(runId, QStringLiteral("events")));
}

net::HTTPRequest sessionMessages(const Endpoint &endpoint, const QUuid &sessionId, std::optional<int> pageOffset)
{
    const QStringList path{QStringLiteral("api"), QStringLiteral("sessions"),
        sessionId.toString(QUuid::WithoutBraces).toLower(), QStringLiteral("messages")};
    net::HTTPRequest request = RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"), path);
    if (pageOffset && request.url.isValid()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("order"), QStringLiteral("oldest"));
        query.addQueryItem(QStringLiteral("include_compacted"), QStringLiteral("true"));
        query.addQueryItem(QStringLiteral("limit"), QString::number(sessionPageRows));
        query.addQueryItem(QStringLiteral("offset"), QString::number(*pageOffset));
        request.url.setQuery(query);
    }
    return request;
}

} // namespace quorell::HermesServerRequests
