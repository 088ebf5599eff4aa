/*
 * Registers this machine, fetches agent statuses and builds the relay's WebSocket address. The two
 * requests pair a fixed spec with a typed reply. The address first goes through webSocketBase,
 * which trims it, supplies a missing scheme, checks it and swaps the scheme;
 * localAgentWebSocketURL then adds the path and query.
 */
#include "api/localagents/LocalAgentEndpoints.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "api/localagents/LocalAgentRecords.h"
#include "platform/net/SecureOrigin.h"

#include <QtCore/QRegularExpression>

namespace quorell {

APIRequestSpec localAgentRegisterSpec()
{
    return {.path = QStringLiteral("/local-agents/register"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<LocalAgentStatusDTO> registerLocalAgent(LocalAgentRegisterBody body, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<LocalAgentStatusDTO>(localAgentRegisterSpec(), body, std::move(options),
        std::move(token));
}

APIRequestSpec localAgentStatusesSpec()
{
    return {.path = QStringLiteral("/local-agents/status"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strictArray}};
}

QCoro::Task<QList<LocalAgentStatusDTO>> fetchLocalAgentStatuses(std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<LocalAgentStatusDTO>(localAgentStatusesSpec(), std::move(expectedUserId),
        std::move(token));
}

std::optional<QUrl> webSocketBase(const QString &baseAddress)
{
    qsizetype begin = 0;
    qsizetype end = baseAddress.size();
    while (begin < end && baseAddress.at(begin) == u'/')
        ++begin;
    while (end > begin && baseAddress.at(end - 1) == u'/')
        --end;
    QString text = baseAddress.mid(begin, end - begin);
    // Parsed, not prefix-tested: "HTTPS://host" is https, never a host named "https".
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    // Accepts a bracketed IPv6 address or a name, then an optional port of one to five digits and
    // an optional path. "user@host" and "host?x=1" do not match.
    static const QRegularExpression bareHost(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^/:?#@\\s\\[\\]]+)(:[0-9]{1,5})?(/.*)?$"));
    if (!schemePrefix.match(text).hasMatch()) {
        // What is left of "https://" once its slashes are trimmed is no host.
        if (!bareHost.match(text).hasMatch())
            return std::nullopt;
        text.prepend(QStringLiteral("https://"));
    }
    QUrl url(text, QUrl::StrictMode);
    if (!net::maySendCredentials(url))
        return std::nullopt;
    // Whatever is not https becomes ws here, so this step relies on the check above having turned
    // other schemes away.
    url.setScheme(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? QStringLiteral("wss")
                                                                                         : QStringLiteral("ws"));
    return url;
}

QUrl localAgentWebSocketURL(const QString &baseAddress, const QString &agentId)
{
    std::optional<QUrl> url = webSocketBase(baseAddress);
    if (!url)
        throw APIError(apierror::InvalidURL{});
    // The base path is taken in encoded form and set strictly, so its escapes are not encoded
    // twice: "/a%20b" becomes "/a%20b/api/v1/local-agents/ws".
    url->setPath(url->path(QUrl::FullyEncoded) + QStringLiteral("/api/v1/local-agents/ws"), QUrl::StrictMode);
    // setQuery expects the text without its leading "?", which mid(1) drops. A query already in
    // the base address is replaced.
    url->setQuery(percentEncodedQuery({{QStringLiteral("agent_id"), agentId}}).mid(1), QUrl::StrictMode);
    if (!url->isValid())
        throw APIError(apierror::InvalidURL{});
    return *url;
}

} // namespace quorell
