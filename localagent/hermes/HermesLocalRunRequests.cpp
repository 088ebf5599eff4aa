#include "localagent/hermes/HermesLocalRunRequests.h"

#include "base/text/UUID.h"
#include "localagent/hermes/HermesLocalRunEndpoint.h"
#include "localagent/hermes/HermesRunEventMapping.h"
#include "localagent/inference/AllowedEndpointURL.h"
#include "platform/net/URLPath.h"

#include <QtCore/QUrl>

#include <algorithm>

namespace quorell::HermesLocalRunRequests {

namespace {

// Characters that would end or split a header field.
bool breaksHeaderField(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f; });
}

// An HTTP field name: one or more token characters.
bool isHeaderFieldName(const QString &name)
{
    static const QString separators = QStringLiteral("!#$%&'*+-.^_`|~");
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || separators.contains(c);
    });
}

bool isAuthorizationField(const QString &name)
{
    return name.compare(QLatin1StringView("Authorization"), Qt::CaseInsensitive) == 0;
}

std::optional<net::HTTPRequest> hermesRunRequest(const HermesLocalRunEndpoint &endpoint, const QByteArray &method,
    const QStringList &afterRunId)
{
    if (!HermesRunEventMapping::isValidHermesRunId(endpoint.runId))
        return std::nullopt;
    QStringList segments{QStringLiteral("v1"), QStringLiteral("runs"), endpoint.runId};
    segments += afterRunId;
    return hermesServerRequest(endpoint.baseUrl, method, segments, endpoint.apiKey, endpoint.headers);
}

} // namespace

std::optional<net::HTTPRequest> hermesServerRequest(const QString &baseUrl, const QByteArray &method,
    const QStringList &segments, const std::optional<QString> &apiKey, const QMap<QString, QString> &headers,
    const std::optional<QByteArray> &jsonBody)
{
    const QUrl base(baseUrl, QUrl::StrictMode);
    if (!base.isValid() || !isAllowedEndpointURL(base))
        return std::nullopt;
    if (apiKey && breaksHeaderField(*apiKey))
        return std::nullopt;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (!isHeaderFieldName(it.key()) || breaksHeaderField(it.value()))
            return std::nullopt;

    net::HTTPRequest request;
    request.method = method;
    request.url = net::appendingPathSegments(base, segments);
    if (jsonBody) {
        request.headers.set(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
        request.body = *jsonBody;
    }
    if (apiKey && !apiKey->isEmpty())
        request.headers.set(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + apiKey->toUtf8());
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (!isAuthorizationField(it.key()))
            request.headers.set(it.key().toLatin1(), it.value().toUtf8());
    return request;
}

std::optional<net::HTTPRequest> runStateRequest(const HermesLocalRunEndpoint &endpoint)
{
    return hermesRunRequest(endpoint, QByteArrayLiteral("GET"), {});
}

std::optional<net::HTTPRequest> eventStreamRequest(const HermesLocalRunEndpoint &endpoint)
{
    return hermesRunRequest(endpoint, QByteArrayLiteral("GET"), {QStringLiteral("events")});
}

std::optional<net::HTTPRequest> stopRequest(const HermesLocalRunEndpoint &endpoint)
{
    return hermesRunRequest(endpoint, QByteArrayLiteral("POST"), {QStringLiteral("stop")});
}

std::optional<net::HTTPRequest> sessionMessagesRequest(const HermesLocalRunEndpoint &endpoint)
{
    if (!HermesRunEventMapping::isValidHermesRunId(endpoint.runId) || !endpoint.sessionId)
        return std::nullopt;
    const std::optional<QString> session = text::normalizedUuid(*endpoint.sessionId, text::LetterCase::lower);
    if (!session)
        return std::nullopt;
    return hermesServerRequest(endpoint.baseUrl, QByteArrayLiteral("GET"),
        {QStringLiteral("api"), QStringLiteral("sessions"), *session, QStringLiteral("messages")}, endpoint.apiKey,
        endpoint.headers);
}

} // namespace quorell::HermesLocalRunRequests
