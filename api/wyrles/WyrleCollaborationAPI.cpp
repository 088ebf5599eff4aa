/*
 * Lists the members and invitations of a wyrle, and creates, revokes and accepts invitations. The
 * spec functions fix path, method and decode mode, and the coroutines pair each spec with its body
 * and the model the reply decodes into. The two lists are bound to the user the caller expects,
 * while the calls that change something run without such a check.
 */
#include "api/wyrles/WyrleCollaborationAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/json/Writer.h"
#include "models/workspace/Members.h"

namespace quorell::WyrleCollaborationAPI {

namespace {

APIRequestSpec peopleSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path),
        .method = method,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode}};
}

// Listing and creating use this path as it is, and revoking appends the invitation id: wyrle "w1"
// and invitation "i1" give "/wyrles/w1/invites/i1".
QString invitesPath(const QString &wyrleId)
{
    return WyrlesAPI::wyrlePath(wyrleId) + QStringLiteral("/invites");
}

} // namespace

// Both keys are written even when a value is empty, so checking the address and role is up to the
// caller.
QJsonObject CreateInviteRequest::toJson() const
{
    json::Writer w;
    w.always("invitee_email", inviteeEmail);
    w.always("role", role);
    return w.object();
}

QJsonObject AcceptInviteRequest::toJson() const
{
    json::Writer w;
    w.always("token", token);
    return w.object();
}

APIRequestSpec membersSpec(const QString &wyrleId)
{
    return peopleSpec(WyrlesAPI::wyrlePath(wyrleId) + QStringLiteral("/members"), HTTPMethod::get,
        APIDecodeMode::strictArray);
}

APIRequestSpec invitesSpec(const QString &wyrleId)
{
    return peopleSpec(invitesPath(wyrleId), HTTPMethod::get, APIDecodeMode::strictArray);
}

APIRequestSpec createInviteSpec(const QString &wyrleId)
{
    return peopleSpec(invitesPath(wyrleId), HTTPMethod::post, APIDecodeMode::strict);
}

APIRequestSpec revokeInviteSpec(const QString &wyrleId, const QString &inviteId)
{
    return peopleSpec(appendingEncodedPathSegment(invitesPath(wyrleId) + QLatin1Char('/'), inviteId),
        HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

// Takes no wyrle id, because the invitation token in the body is what identifies the invitation.
APIRequestSpec acceptInviteSpec()
{
    return peopleSpec(QStringLiteral("/wyrles/invites/accept"), HTTPMethod::post, APIDecodeMode::strict);
}

QCoro::Task<WyrleInvite> acceptInvite(QString inviteToken, APIClient &client, CancellationToken token)
{
    // Named locals: GCC 12 destroys temporaries converted inside a co_await twice.
    APIRequestSpec spec = acceptInviteSpec();
    // The token member is the invitation token; the parameter called token is the
    // CancellationToken, and goes to the client separately.
    const AcceptInviteRequest body{.token = std::move(inviteToken)};
    APIClient::RequestOptions options;
    co_return co_await client.request<WyrleInvite>(std::move(spec), body, std::move(options), std::move(token));
}

QCoro::Task<QList<WyrleMember>> members(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = membersSpec(wyrleId);
    // Converted to an optional before the co_await, not inside it, for the compiler reason given
    // in acceptInvite. The optional is engaged even for an empty string, so the request stays
    // bound to a user.
    std::optional<QString> expectedUser = std::move(expectedUserId);
    co_return co_await client.requestArray<WyrleMember>(std::move(spec), std::move(expectedUser), std::move(token));
}

QCoro::Task<QList<WyrleInvite>> invites(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = invitesSpec(wyrleId);
    std::optional<QString> expectedUser = std::move(expectedUserId);
    co_return co_await client.requestArray<WyrleInvite>(std::move(spec), std::move(expectedUser), std::move(token));
}

QCoro::Task<WyrleInvite> createInvite(QString wyrleId, CreateInviteRequest request, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = createInviteSpec(wyrleId);
    co_return co_await client.request<WyrleInvite>(std::move(spec), request, {}, std::move(token));
}

// The reply carries no invitation, so a caller that shows the list has to drop the entry itself or
// load it again.
QCoro::Task<void> revokeInvite(QString wyrleId, QString inviteId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = revokeInviteSpec(wyrleId, inviteId);
    co_await client.request<EmptyResponse>(std::move(spec), {}, std::move(token));
}

} // namespace quorell::WyrleCollaborationAPI
