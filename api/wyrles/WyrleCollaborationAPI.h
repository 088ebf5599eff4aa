#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct WyrleInvite;
struct WyrleMember;

// The people of a wyrle: its members and the invitations into it. Every
// request needs the ID token and sends the account key when it can be had;
// ids go into paths as one encoded segment each (an id that cannot throws
// invalidPathSegment). The invitation POST carries no idempotency key.
namespace WyrleCollaborationAPI {

// {"invitee_email", "role"}: the address as the caller normalised it.
struct CreateInviteRequest
{
    QString inviteeEmail{};
    QString role{};

    QJsonObject toJson() const;
    friend bool operator==(const CreateInviteRequest &, const CreateInviteRequest &) = default;
};

// {"token"}. SECRET: the invitation token; for the wire only, never logged.
struct AcceptInviteRequest
{
    QString token{};

    QJsonObject toJson() const;
};

// GET ".../members", strict array of WyrleMember.
APIRequestSpec membersSpec(const QString &wyrleId);
// Sent only while expectedUserId is signed in.
QCoro::Task<QList<WyrleMember>> members(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// GET ".../invites", strict array of WyrleInvite.
APIRequestSpec invitesSpec(const QString &wyrleId);
// Sent only while expectedUserId is signed in.
QCoro::Task<QList<WyrleInvite>> invites(QString wyrleId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST ".../invites" with a CreateInviteRequest; one WyrleInvite.
APIRequestSpec createInviteSpec(const QString &wyrleId);
// As whoever is signed in.
QCoro::Task<WyrleInvite> createInvite(QString wyrleId, CreateInviteRequest request, APIClient &client,
    CancellationToken token = {});
// DELETE ".../invites/" + encoded invitation id; an empty reply is success.
APIRequestSpec revokeInviteSpec(const QString &wyrleId, const QString &inviteId);
// As whoever is signed in.
QCoro::Task<void> revokeInvite(QString wyrleId, QString inviteId, APIClient &client, CancellationToken token = {});
// POST "/wyrles/invites/accept"; one WyrleInvite.
APIRequestSpec acceptInviteSpec();

// Accepts the invitation the token stands for, as whoever is signed in.
QCoro::Task<WyrleInvite> acceptInvite(QString inviteToken, APIClient &client, CancellationToken token = {});

} // namespace WyrleCollaborationAPI

} // namespace quorell
