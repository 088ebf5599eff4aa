/*
 * Turns each draft operation into one request: the target becomes a path, draftSpec adds the
 * common policy, and the client decodes the reply through Wire or WriteWire. Load, save and remove
 * are coroutines that own their ids, text and times, but hold the client by reference, so it must
 * outlive the task. The one thing kept between calls is the installation id in the user defaults.
 */
#include "api/drafts/DraftsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "api/client/APIPath.h"
#include "api/client/InstallationId.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/time/Clock.h"

namespace quorell::DraftsAPI {

namespace {

APIRequestSpec draftSpec(QString path, HTTPMethod method)
{
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true,
            .includeEncryptionKey = true,
            .requiresEncryptionKey = true,
            .keyOptionalForWrite = false,
            .decodeMode = APIDecodeMode::strict}};
}

// An error that is no HTTP answer gives a null case here and so counts as "not a 404"; load then
// passes it on.
bool isDraftNotFound(const APIError &error)
{
    const auto *http = error.caseAs<apierror::HTTPError>();
    return http && http->statusCode == 404;
}

} // namespace

QJsonObject Body::toJson() const
{
    json::Writer w;
    w.always("text", text);
    w.always("attachment_ids", attachmentIds);
    w.always("device_id", deviceId);
    w.always("device_kind", deviceKind);
    w.always("typed_at", typedAt);
    w.always("client_now", clientNow);
    return w.object();
}

Wire Wire::fromJson(const json::Reader &r)
{
    return {{.text = r.required<QString>("text"),
        .attachmentIds = r.required<QStringList>("attachment_ids"),
        .deviceId = r.required<QString>("device_id"),
        .deviceKind = r.required<DevicePlatform>("device_kind"),
        .typedAt = r.required<QDateTime>("typed_at")}};
}

// A draft that is present is decoded by Wire, so its five keys are required even though the draft
// itself may be missing.
WriteWire WriteWire::fromJson(const json::Reader &r)
{
    WriteResult result;
    result.applied = r.required<bool>("applied");
    if (const auto draft = r.optional<Wire>("draft"))
        result.draft = draft->draft;
    return {std::move(result)};
}

QString installationId(UserDefaults &defaults)
{
    return readOrCreateInstallationId(defaults, QStringLiteral("draftSync.installId"));
}

QString draftPath(const DraftTarget &target)
{
    // Whatever is not a thread takes the wyrle path, so a further Kind would need its own branch
    // here.
    const QString prefix =
        target.kind() == DraftTarget::Kind::thread ? QStringLiteral("/threads/") : QStringLiteral("/wyrles/");
    return appendingEncodedPathSegment(prefix, target.id()) + QStringLiteral("/draft");
}

APIRequestSpec removeRequestSpec(const DraftTarget &target, const QDateTime &typedAt, const Clock &clock)
{
    // The query text already starts with "?", so it is joined straight to the path. Both times
    // travel here because the delete is sent without a body.
    const QString query = percentEncodedQuery({{QStringLiteral("typed_at"), draftTimeText(typedAt)},
        {QStringLiteral("client_now"), draftTimeText(clock.now())}});
    return draftSpec(draftPath(target) + query, HTTPMethod::delete_);
}

QCoro::Task<std::optional<RemoteDraft>> load(DraftTarget target, QString accountId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = draftSpec(draftPath(target), HTTPMethod::get);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    try {
        const Wire reply = co_await client.request<Wire>(spec, std::move(options), std::move(token));
        co_return std::optional<RemoteDraft>(reply.draft);
    } catch (const APIError &error) {
        // Only a 404 means "no draft"; other failures go on to the caller, so that a failed load
        // is not taken for an empty composer.
        if (!isDraftNotFound(error))
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<WriteResult> save(DraftTarget target, QString text, QDateTime typedAt, QString accountId,
    UserDefaults &defaults, const Clock &clock, APIClient &client, CancellationToken token)
{
    Body body;
    body.text = std::move(text);
    // This may store a new id in the defaults before anything is sent, and that id stays even when
    // the request then fails.
    body.deviceId = installationId(defaults);
    body.typedAt = draftTimeText(typedAt);
    // A draft typed at 10:00:00 and saved at 10:00:05 sends the first as typed_at and the second
    // as client_now.
    body.clientNow = draftTimeText(clock.now());
    const APIRequestSpec spec = draftSpec(draftPath(target), HTTPMethod::put);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    const WriteWire reply = co_await client.request<WriteWire>(spec, body, std::move(options), std::move(token));
    // A write the server did not take returns normally with applied false, so the caller has to
    // look at that flag as well as catch errors.
    co_return WriteResult(reply.result);
}

QCoro::Task<WriteResult> remove(DraftTarget target, QDateTime typedAt, QString accountId, const Clock &clock,
    APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = removeRequestSpec(target, typedAt, clock);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(accountId));
    // Unlike load, a 404 is not caught here and reaches the caller as an APIError.
    const WriteWire reply = co_await client.request<WriteWire>(spec, std::move(options), std::move(token));
    co_return WriteResult(reply.result);
}

} // namespace quorell::DraftsAPI
