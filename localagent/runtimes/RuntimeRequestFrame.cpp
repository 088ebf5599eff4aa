#include "localagent/runtimes/RuntimeRequestFrame.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/inference/AllowedEndpointURL.h"
#include "platform/net/HTTPHeaders.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/URLPath.h"

#include <QtCore/QJsonDocument>

#include <algorithm>

namespace quorell::RuntimeRequestFrame {

namespace {

// RFC 9110 tchar: what a field name is made of.
bool isTokenCharacter(QChar c)
{
    if (c.unicode() >= 0x80)
        return false;
    const char ascii = char(c.unicode());
    return (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z') || (ascii >= '0' && ascii <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(ascii);
}

bool isFieldName(const QString &name)
{
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), isTokenCharacter);
}

// Tabs may stand in a value; other control characters would end the field
// or the head early.
bool isFieldValue(const QString &value)
{
    return std::none_of(value.cbegin(), value.cend(),
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f; });
}

bool isAuthorizationField(const QString &name)
{
    return name.compare(QLatin1StringView("Authorization"), Qt::CaseInsensitive) == 0;
}

// Sets each extra header on headers (replacing a field of that name, the
// content type among them), except one named "Authorization" in any letter
// case. Only for headers isSendableAsWritten accepts.
void applyExtraHeaders(const Headers &extra, net::HTTPHeaders &headers)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        if (!isAuthorizationField(it.key()))
            headers.set(it.key().toLatin1(), it.value().toUtf8());
}

} // namespace

std::optional<QUrl> parsedBaseUrl(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(std::move(url)) : std::nullopt;
}

std::optional<QUrl> allowedBaseUrl(const QString &text)
{
    std::optional<QUrl> url = parsedBaseUrl(text);
    return url && isAllowedEndpointURL(text) ? url : std::nullopt;
}

bool isSendableAsWritten(const Endpoint &endpoint)
{
    if (endpoint.apiKey && !isFieldValue(*endpoint.apiKey))
        return false;
    for (auto it = endpoint.headers.begin(); it != endpoint.headers.end(); ++it) {
        if (isAuthorizationField(it.key()))
            continue;
        if (!isFieldName(it.key()) || !isFieldValue(it.value()))
            return false;
    }
    return true;
}

std::optional<net::HTTPRequest> request(const Endpoint &endpoint, const QByteArray &method, const QStringList &path,
    const std::optional<QJsonObject> &body, std::chrono::milliseconds timeout)
{
    if (!isSendableAsWritten(endpoint))
        return std::nullopt;
    net::HTTPRequest request;
    request.method = method;
    request.url = net::appendingPathSegments(endpoint.baseUrl, path);
    request.transferTimeout = timeout;
    if (body) {
        request.headers.set(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    if (endpoint.apiKey && !endpoint.apiKey->isEmpty())
        request.headers.set(QByteArrayLiteral("Authorization"),
            QByteArrayLiteral("Bearer ") + endpoint.apiKey->toUtf8());
    applyExtraHeaders(endpoint.headers, request.headers);
    return request;
}

QCoro::Task<Exchange> exchange(net::HTTPTransport &transport, net::HTTPRequest request, CancellationToken token)
{
    Exchange result;
    try {
        result.response = co_await transport.send(std::move(request), std::move(token));
    } catch (...) {
        result.failure = std::current_exception();
    }
    co_return result;
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

std::optional<QJsonValue> jsonBody(const QByteArray &body)
{
    try {
        return json::parse(body);
    } catch (const json::JSONError &) {
        return std::nullopt;
    }
}

std::optional<QJsonObject> jsonObjectBody(const QByteArray &body)
{
    const std::optional<QJsonValue> value = jsonBody(body);
    return value && value->isObject() ? std::optional<QJsonObject>(value->toObject()) : std::nullopt;
}

QJsonObject successResult(const QJsonValue &response)
{
    return {{QStringLiteral("status"), QStringLiteral("success")}, {QStringLiteral("response"), response}};
}

QJsonObject errorResult(const QString &message)
{
    return ToolCallArguments::errorResult(message);
}

QJsonObject httpErrorResult(const QString &message, int status)
{
    QJsonObject result = errorResult(message);
    result.insert(QStringLiteral("http_status"), status);
    return result;
}

QCoro::Task<bool> answer(ResultSender send, QString requestId, QJsonObject payload, bool succeeded,
    CancellationToken token)
{
    if (token.isCancelled())
        co_return false;
    co_await send(std::move(requestId), std::move(payload), token);
    co_return succeeded;
}

} // namespace quorell::RuntimeRequestFrame
