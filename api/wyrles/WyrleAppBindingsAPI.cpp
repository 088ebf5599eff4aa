/*
 * Builds and sends the requests that read and change which apps and MCP servers a wyrle may reach.
 * Path helpers feed one spec helper that gives every request the same policy apart from its decode
 * mode, and the coroutines hand the finished spec to the APIClient, with a body where the call has
 * one. Reads decode strictly into a model; writes await an EmptyResponse and return nothing, so a
 * caller that needs the new state has to fetch it. Nothing is kept between calls.
 */
#include "api/wyrles/WyrleAppBindingsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/wyrles/WyrleConnectedAppsAPI.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleMCPServer.h"

namespace quorell::WyrleConnectedAppsAPI {

namespace {

// Policy fields not named here keep their defaults, so a request that needs the account key has to
// set includeEncryptionKey on its own spec.
APIRequestSpec wyrleBindingSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

QString wyrleMCPServersPath(const QString &wyrleId)
{
    return wyrleSubpath(wyrleId, u"/mcp-servers");
}

// The slash is added before the provider is encoded, so it stays a separator: wyrle "w1" and
// provider "mail" give "/wyrles/w1/connected-apps/mail".
QString boundAppPath(const QString &wyrleId, const QString &provider)
{
    return appendingEncodedPathSegment(connectedAppsPath(wyrleId) + QLatin1Char('/'), provider);
}

QString wyrleServerPath(const QString &wyrleId, const QString &serverId)
{
    return appendingEncodedPathSegment(wyrleMCPServersPath(wyrleId) + QLatin1Char('/'), serverId);
}

} // namespace

QString connectedAppsPath(const QString &wyrleId)
{
    return wyrleSubpath(wyrleId, u"/connected-apps");
}

APIRequestSpec bindAppSpec(const QString &wyrleId, const QString &provider)
{
    return wyrleBindingSpec(boundAppPath(wyrleId, provider), HTTPMethod::put, APIDecodeMode::allowEmptyBody);
}

APIRequestSpec unbindAppSpec(const QString &wyrleId, const QString &provider)
{
    return wyrleBindingSpec(boundAppPath(wyrleId, provider), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

// Shares its path with turnOffMCPServerSpec; the HTTP method alone decides between granting access
// and withdrawing it.
APIRequestSpec setMCPServerAccessSpec(const QString &wyrleId, const QString &serverId)
{
    return wyrleBindingSpec(wyrleServerPath(wyrleId, serverId), HTTPMethod::put, APIDecodeMode::allowEmptyBody);
}

APIRequestSpec turnOffMCPServerSpec(const QString &wyrleId, const QString &serverId)
{
    return wyrleBindingSpec(wyrleServerPath(wyrleId, serverId), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

// The id is taken by value so that it lives in the coroutine frame; client is only a reference and
// has to outlive the task.
QCoro::Task<WyrleConnectedApps> fetchConnectedApps(QString wyrleId, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = wyrleBindingSpec(connectedAppsPath(wyrleId), HTTPMethod::get, APIDecodeMode::strict);
    // Default options name no expected user, so the request is not tied to a particular account.
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<WyrleConnectedApps>(std::move(spec), std::move(anyUser), std::move(token));
}

QCoro::Task<WyrleMCPServers> fetchMCPServers(QString wyrleId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = wyrleBindingSpec(wyrleMCPServersPath(wyrleId), HTTPMethod::get, APIDecodeMode::strict);
    APIClient::RequestOptions anyUser;
    co_return co_await client.request<WyrleMCPServers>(std::move(spec), std::move(anyUser), std::move(token));
}

// Sends the same PUT as setMCPServerAccess with the mode fixed, so calling it for a server that
// already has read and write access asks for read-only again.
QCoro::Task<void> turnOnMCPServer(QString wyrleId, QString serverId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = setMCPServerAccessSpec(wyrleId, serverId);
    const WyrleMCPServerAccess readOnly{.accessMode = WyrleAppAccessMode::readOnly};
    APIClient::RequestOptions anyUser;
    co_await client.request<EmptyResponse>(std::move(spec), readOnly, std::move(anyUser), std::move(token));
}

QCoro::Task<void> setMCPServerAccess(QString wyrleId, QString serverId, WyrleAppAccessMode mode, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = setMCPServerAccessSpec(wyrleId, serverId);
    const WyrleMCPServerAccess body{.accessMode = mode};
    APIClient::RequestOptions anyUser;
    co_await client.request<EmptyResponse>(std::move(spec), body, std::move(anyUser), std::move(token));
}

QCoro::Task<void> turnOffMCPServer(QString wyrleId, QString serverId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = turnOffMCPServerSpec(wyrleId, serverId);
    APIClient::RequestOptions anyUser;
    co_await client.request<EmptyResponse>(std::move(spec), std::move(anyUser), std::move(token));
}

QCoro::Task<void> bindApp(QString wyrleId, QString provider, WyrleAppChoice choice, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = bindAppSpec(wyrleId, provider);
    // The body is the coroutine's own parameter, so it stays alive until the request has finished.
    co_await client.request<EmptyResponse>(std::move(spec), choice, {}, std::move(token));
}

QCoro::Task<void> unbindApp(QString wyrleId, QString provider, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = unbindAppSpec(wyrleId, provider);
    co_await client.request<EmptyResponse>(std::move(spec), {}, std::move(token));
}

} // namespace quorell::WyrleConnectedAppsAPI
