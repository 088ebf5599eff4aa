#include "localagent/runtimes/ProviderModelProbe.h"

#include "base/error/Error.h"
#include "base/text/Scalars.h"
#include "base/text/UTF8.h"
#include "base/text/Whitespace.h"
#include "localagent/discovery/LocalProviderModelIds.h"
#include "localagent/runtimes/BoundedBody.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"

#include <QtCore/QJsonArray>

#include <exception>
#include <memory>

namespace quorell {

namespace {

QJsonObject unreachable(const std::exception_ptr &failure)
{
    return RuntimeRequestFrame::successResult(QJsonObject{
        {QStringLiteral("outcome"), QStringLiteral("unreachable")},
        {QStringLiteral("message"), errorMessage(failure)},
    });
}

// Whether the reply announces more body than may be read.
bool announcesOversizedBody(const net::HTTPStream &stream)
{
    const std::optional<QByteArray> length = stream.headers().value("Content-Length");
    bool ok = false;
    const qlonglong bytes = length ? length->trimmed().toLongLong(&ok) : 0;
    return ok && bytes > ProviderModelProbe::bodyLimit;
}

} // namespace

QCoro::Task<bool> ProviderModelProbe::probeProviderModels(QString requestId, QString baseUrl,
    std::optional<QString> apiKey, RuntimeRequestFrame::Headers headers, CancellationToken token)
{
    const Dependencies deps = m_deps;
    const std::optional<QUrl> allowed = RuntimeRequestFrame::allowedBaseUrl(baseUrl);
    if (!allowed) {
        QJsonObject blocked = RuntimeRequestFrame::errorResult(QStringLiteral("Blocked provider probe endpoint"));
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, std::move(requestId), std::move(blocked),
            false, token);
    }
    RuntimeRequestFrame::Endpoint endpoint;
    endpoint.baseUrl = *allowed;
    endpoint.apiKey = std::move(apiKey);
    endpoint.headers = std::move(headers);
    std::optional<net::HTTPRequest> request = RuntimeRequestFrame::request(endpoint, QByteArrayLiteral("GET"),
        {QStringLiteral("v1"), QStringLiteral("models")}, std::nullopt, requestTimeout);
    if (!request) {
        QJsonObject invalid = RuntimeRequestFrame::errorResult(QStringLiteral("Invalid arguments"));
        co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, std::move(requestId), std::move(invalid),
            false, token);
    }

    std::unique_ptr<net::HTTPStream> stream;
    std::optional<QByteArray> body;
    bool oversized = false;
    std::exception_ptr failure;
    try {
        stream = co_await deps.transport.open(std::move(*request), token);
        oversized = announcesOversizedBody(*stream);
        if (!oversized) {
            body = co_await readBoundedBody(*stream, bodyLimit);
            oversized = !body;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    QJsonObject result = failure ? unreachable(failure)
                                 : RuntimeRequestFrame::successResult(
                                     providerProbeResponse(body.value_or(QByteArray()), stream->status(), oversized));
    co_return co_await RuntimeRequestFrame::answer(deps.sendToolResult, std::move(requestId), std::move(result), true,
        token);
}

QJsonObject ProviderModelProbe::providerProbeResponse(const QByteArray &body, int status, bool oversized)
{
    const QString excerpt =
        text::strictUtf8(QByteArrayView(body).first(std::min(body.size(), bodyExcerptBytes)), text::InitialBom::kept)
            .value_or(QString());
    QJsonObject response{
        {QStringLiteral("outcome"), QStringLiteral("http")},
        {QStringLiteral("http_status"), status},
        {QStringLiteral("body"), excerpt},
    };
    if (oversized) {
        response.insert(QStringLiteral("catalog_status"), QStringLiteral("oversized"));
        return response;
    }
    const std::optional<QStringList> ids = LocalProviderDiscovery::parseModelIds(body);
    if (!ids) {
        response.insert(QStringLiteral("catalog_status"), QStringLiteral("malformed"));
        return response;
    }
    QJsonArray models;
    for (const QString &id : *ids) {
        const QString trimmed = text::trimWhitespaceAndNewlines(id);
        if (!trimmed.isEmpty() && text::scalarCount(trimmed) <= longestModelIdScalars)
            models.append(trimmed);
    }
    response.insert(QStringLiteral("catalog_status"),
        models.isEmpty() ? QStringLiteral("empty") : QStringLiteral("ok"));
    response.insert(QStringLiteral("models"), models);
    return response;
}

} // namespace quorell
