/*
 * Builds the asset proposal requests and sends them through APIClient. Each coroutine makes its
 * spec with the matching spec function, fills a body where the endpoint takes one, and awaits the
 * decoded reply. The two lists and the single fetch name no expected user, while the changing
 * calls bind themselves to the one given. Ids, bodies and specs live in the coroutine's own frame,
 * so they stay valid while a request is suspended; the client is only referenced and must outlive
 * the task.
 */
#include "api/assetproposals/AssetProposalsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Writer.h"
#include "models/assets/AssetProposal.h"

namespace quorell::AssetProposalsAPI {

namespace {

// No call of this namespace ever sends the account key.
APIRequestSpec assetProposalSpec(QString path, HTTPMethod method, APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

// Only the id is encoded; the tail is appended as it stands and must bring its own leading slash.
// The id "w1" with "/asset-proposals" gives "/wyrles/w1/asset-proposals".
QString wyrleAssetProposalPath(const QString &wyrleId, QLatin1StringView tail)
{
    return QStringLiteral("/wyrles/") + apiPathSegment(wyrleId) + tail;
}

} // namespace

QJsonObject ProposeBody::toJson() const
{
    json::Writer w;
    w.always("thread_id", threadId);
    return w.object();
}

QJsonObject VersionBody::toJson() const
{
    json::Writer w;
    w.always("asset_id", assetId);
    w.always("expected_version", expectedVersion);
    return w.object();
}

QJsonObject ApproveBody::toJson() const
{
    json::Writer w;
    w.always("version", version);
    return w.object();
}

// The common base of fetch, approve, add version, withdraw and delete. Since the id is encoded
// before a suffix is added, a slash inside it cannot be taken for a path separator. "p7" gives
// "/asset-proposals/p7", and approveSpec makes "/asset-proposals/p7/approve" of it.
QString proposalPath(const QString &proposalId)
{
    return QStringLiteral("/asset-proposals/") + apiPathSegment(proposalId);
}

APIRequestSpec fetchProposalSpec(const QString &proposalId)
{
    return assetProposalSpec(proposalPath(proposalId), HTTPMethod::get);
}

APIRequestSpec listProposalsSpec(const QString &wyrleId)
{
    // The strictArray mode belongs with requestArray in listProposals; change the two together, as
    // a single-record request expects another shape of reply.
    return assetProposalSpec(wyrleAssetProposalPath(wyrleId, QLatin1StringView("/asset-proposals")), HTTPMethod::get,
        APIDecodeMode::strictArray);
}

APIRequestSpec listProposalThreadsSpec(const QString &wyrleId)
{
    return assetProposalSpec(wyrleAssetProposalPath(wyrleId, QLatin1StringView("/asset-proposal-threads")),
        HTTPMethod::get, APIDecodeMode::strictArray);
}

APIRequestSpec proposeInThreadSpec(const QString &assetId, const QString &idempotencyKey)
{
    APIRequestSpec spec = assetProposalSpec(QStringLiteral("/assets/") + apiPathSegment(assetId)
            + QStringLiteral("/actions/propose-in-thread"),
        HTTPMethod::post);
    // The key comes from the caller and is not made here, so that a repeat of the same action can
    // carry the same key. One made here would differ on each try and the repeat would look like a
    // new proposal.
    spec.headers = QMap<QByteArray, QByteArray>{{"Idempotency-Key", idempotencyKey.toUtf8()}};
    return spec;
}

APIRequestSpec approveSpec(const QString &proposalId)
{
    return assetProposalSpec(proposalPath(proposalId) + QStringLiteral("/approve"), HTTPMethod::post);
}

APIRequestSpec addVersionSpec(const QString &proposalId)
{
    return assetProposalSpec(proposalPath(proposalId) + QStringLiteral("/versions"), HTTPMethod::post);
}

APIRequestSpec withdrawSpec(const QString &proposalId)
{
    return assetProposalSpec(proposalPath(proposalId) + QStringLiteral("/withdraw"), HTTPMethod::post);
}

// The one spec here that leaves the strict modes, because a deletion may be answered without a
// body. deleteProposal pairs it with EmptyResponse.
APIRequestSpec deleteProposalSpec(const QString &proposalId)
{
    return assetProposalSpec(proposalPath(proposalId), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

QCoro::Task<AssetProposal> fetchProposal(QString proposalId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = fetchProposalSpec(proposalId);
    // The empty options bind the read to no particular user, unlike the changing calls below.
    co_return co_await client.request<AssetProposal>(spec, {}, std::move(token));
}

QCoro::Task<QList<AssetProposal>> listProposals(QString wyrleId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = listProposalsSpec(wyrleId);
    co_return co_await client.requestArray<AssetProposal>(spec, std::nullopt, std::move(token));
}

QCoro::Task<QList<AssetProposalThread>> listProposalThreads(QString wyrleId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = listProposalThreadsSpec(wyrleId);
    co_return co_await client.requestArray<AssetProposalThread>(spec, std::nullopt, std::move(token));
}

QCoro::Task<AssetProposal> proposeInThread(QString assetId, QString threadId, QString idempotencyKey,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = proposeInThreadSpec(assetId, idempotencyKey);
    ProposeBody body;
    // Moving is fine here because the spec was built from the asset id and the key, not from the
    // thread id, and nothing reads threadId afterwards.
    body.threadId = std::move(threadId);
    // Without an expected user the empty optional is passed on as it is, so the caller decides
    // whether the call is bound.
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<AssetProposal>(spec, body, options, std::move(token));
}

QCoro::Task<AssetProposal> approve(QString proposalId, qint64 version, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = approveSpec(proposalId);
    ApproveBody body;
    // The number goes out just as given; nothing here asks for the current version first. It
    // therefore has to be the version the user was looking at: for 3 the body holds "version" 3.
    body.version = version;
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<AssetProposal>(spec, body, options, std::move(token));
}

QCoro::Task<AssetProposal> addVersion(QString proposalId, QString assetId, qint64 expectedVersion,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = addVersionSpec(proposalId);
    VersionBody body;
    body.assetId = std::move(assetId);
    // This is the version being replaced, not the number of the new one: a user who sees version 2
    // and adds an asset passes 2.
    body.expectedVersion = expectedVersion;
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<AssetProposal>(spec, body, options, std::move(token));
}

QCoro::Task<AssetProposal> withdraw(QString proposalId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = withdrawSpec(proposalId);
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // Uses the request overload that takes no body argument, so no JSON object is sent, not even
    // an empty one.
    co_return co_await client.request<AssetProposal>(spec, options, std::move(token));
}

QCoro::Task<void> deleteProposal(QString proposalId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = deleteProposalSpec(proposalId);
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    // The reply carries nothing to return, but awaiting it lets an exception from the request
    // reach the caller.
    co_await client.request<EmptyResponse>(spec, options, std::move(token));
}

} // namespace quorell::AssetProposalsAPI
