/*
 * Builds the requests for connected accounts and the Google Drive picker, sends them through the
 * client and reads the typed replies. The spec functions only choose path, method and decode mode;
 * the coroutines add body, options and token. A picker run takes two calls in order: the start
 * reply carries the page address and a state, and the result call sends an account id with two
 * state values and gets the files. The client is held by reference, so it must outlive each task.
 */
#include "api/connectedapps/ConnectedAppsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/connectedapps/ConnectedApp.h"
#include "models/connectedapps/GooglePickerFile.h"

namespace quorell::ConnectedAppsAPI {

namespace {

// The one place that sets the policy, so each request here requires auth and the policies differ
// only in how the reply is decoded.
APIRequestSpec connectedAppsSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

// "/connected-apps/" and one encoded id (an app or an account).
QString itemPath(const QString &id)
{
    return appendingEncodedPathSegment(QStringLiteral("/connected-apps/"), id);
}

// text as an https address with a host (that host when one is required).
std::optional<QUrl> httpsPage(const QString &text, const std::optional<QString> &requiredHost)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    if (requiredHost && url.host() != *requiredHost)
        return std::nullopt;
    return url;
}

// SECRET: token is a personal access token; for the wire only.
struct FigmaTokenBody
{
    QString token{};
    std::optional<QString> wyrleId{};
    std::optional<QString> expectedAccountId{};

    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("token", token);
        // Both ids are optional, unlike the token, which is always written.
        w.whenPresent("wyrle_id", wyrleId);
        w.whenPresent("expected_account_id", expectedAccountId);
        return w.object();
    }
};

// Serves as both request body and reply, so the switch travels under the same "on" key each way.
struct SlackTaskReminders
{
    bool on = false;

    static SlackTaskReminders fromJson(const json::Reader &r) { return {.on = r.required<bool>("on")}; }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("on", on);
        return w.object();
    }
};

} // namespace

// The address is required but the state may be missing, unlike in the picker's reply, which needs
// both.
OAuthStartResponse OAuthStartResponse::fromJson(const json::Reader &r)
{
    return {.authorizationUrl = r.required<QString>("authorization_url"), .state = r.optional<QString>("state")};
}

std::optional<QUrl> OAuthStartResponse::authorizationPage() const
{
    // Any https host passes here; the picker's page is held to the one host its caller names.
    return httpsPage(authorizationUrl, std::nullopt);
}

PickerStartResponse PickerStartResponse::fromJson(const json::Reader &r)
{
    return {.authorizationUrl = r.required<QString>("authorization_url"), .state = r.required<QString>("state")};
}

std::optional<QUrl> PickerStartResponse::authorizationPage(const QString &googleSignInHost) const
{
    return httpsPage(authorizationUrl, googleSignInHost);
}

QJsonObject PickerResultRequest::toJson() const
{
    json::Writer w;
    w.always("account_id", accountId);
    w.always("state", state);
    w.always("result_state", resultState);
    return w.object();
}

PickerResultResponse PickerResultResponse::fromJson(const json::Reader &r)
{
    return {.accountId = r.required<QString>("account_id"), .files = r.required<QList<GooglePickerFile>>("files")};
}

QCoro::Task<QList<ConnectedApp>> listAccounts(APIClient &client, CancellationToken token)
{
    APIRequestSpec spec =
        connectedAppsSpec(QStringLiteral("/connected-apps"), HTTPMethod::get, APIDecodeMode::strictArray);
    // Passes no expected user, unlike the picker calls, which bind theirs to one.
    co_return co_await client.requestArray<ConnectedApp>(std::move(spec), std::nullopt, std::move(token));
}

APIRequestSpec oauthStartSpec(const QString &app, const std::optional<QString> &wyrleId,
    const std::optional<QString> &expectedAccountId)
{
    // The order of the pairs is fixed, with wyrle_id first when both are given. For app "slack"
    // the path before the query is "/connected-apps/slack/start".
    QList<QPair<QString, QString>> query;
    if (wyrleId)
        query.append({QStringLiteral("wyrle_id"), *wyrleId});
    if (expectedAccountId)
        query.append({QStringLiteral("expected_account_id"), *expectedAccountId});
    return connectedAppsSpec(itemPath(app) + QStringLiteral("/start") + percentEncodedQuery(query), HTTPMethod::post,
        APIDecodeMode::strict);
}

APIRequestSpec disconnectSpec(const QString &accountId)
{
    // The decode mode has to agree with the EmptyResponse that disconnect() asks for, so change
    // the two together.
    return connectedAppsSpec(itemPath(accountId), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

// The ids are taken by value so that they live in the coroutine's frame while it is suspended,
// rather than depend on the caller's strings.
QCoro::Task<OAuthStartResponse> startOAuth(QString app, std::optional<QString> wyrleId,
    std::optional<QString> expectedAccountId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = oauthStartSpec(app, wyrleId, expectedAccountId);
    APIClient::RequestOptions options;
    co_return co_await client.request<OAuthStartResponse>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<void> disconnect(QString accountId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = disconnectSpec(accountId);
    APIClient::RequestOptions options;
    co_await client.request<EmptyResponse>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<ConnectedApp> submitFigmaToken(QString figmaToken, std::optional<QString> wyrleId,
    std::optional<QString> expectedAccountId, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec =
        connectedAppsSpec(QStringLiteral("/connected-apps/figma/token"), HTTPMethod::post, APIDecodeMode::strict);
    // The token is moved, not copied, into the body, which stays alive in the coroutine's frame
    // until the reply is in.
    const FigmaTokenBody body{.token = std::move(figmaToken),
        .wyrleId = std::move(wyrleId),
        .expectedAccountId = std::move(expectedAccountId)};
    APIClient::RequestOptions options;
    co_return co_await client.request<ConnectedApp>(std::move(spec), body, std::move(options), std::move(token));
}

QCoro::Task<bool> setSlackTaskReminders(QString accountId, bool on, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = connectedAppsSpec(itemPath(accountId) + QStringLiteral("/slack/task-reminders"),
        HTTPMethod::put, APIDecodeMode::strict);
    const SlackTaskReminders body{.on = on};
    APIClient::RequestOptions options;
    const SlackTaskReminders reply =
        co_await client.request<SlackTaskReminders>(std::move(spec), body, std::move(options), std::move(token));
    co_return reply.on;
}

APIRequestSpec pickerStartSpec(const QString &accountId, const QString &wyrleId)
{
    // Both ids are always in the query, even though the method is POST, because this call has no
    // body.
    return connectedAppsSpec(QStringLiteral("/connected-apps/google_drive/picker/start")
            + percentEncodedQuery({{QStringLiteral("account_id"), accountId}, {QStringLiteral("wyrle_id"), wyrleId}}),
        HTTPMethod::post, APIDecodeMode::strict);
}

APIRequestSpec pickerResultSpec()
{
    return connectedAppsSpec(QStringLiteral("/connected-apps/google_drive/picker/result"), HTTPMethod::post,
        APIDecodeMode::strict);
}

QCoro::Task<PickerStartResponse> googleDrivePickerStart(QString accountId, QString wyrleId, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = pickerStartSpec(accountId, wyrleId);
    // The spec names no user, so the binding happens here; without it, a change of sign-in could
    // start the picker for someone else.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(expectedUserId);
    co_return co_await client.request<PickerStartResponse>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<PickerResultResponse> googleDrivePickerResult(PickerResultRequest request, QString expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = pickerResultSpec();
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(expectedUserId);
    // request is a parameter held in this coroutine's frame, so it outlives the awaited call.
    co_return co_await client.request<PickerResultResponse>(std::move(spec), request, std::move(options),
        std::move(token));
}

} // namespace quorell::ConnectedAppsAPI
