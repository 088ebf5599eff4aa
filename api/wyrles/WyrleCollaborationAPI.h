#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct WyrleInvite;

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
// GET ".../invites", strict array of WyrleInvite.
APIRequestSpec invitesSpec(const QString &wyrleId);
// POST ".../invites" with a CreateInviteRequest; one WyrleInvite.
APIRequestSpec createInviteSpec(const QString &wyrleId);
// DELETE ".../invites/" + encoded invitation id; an empty reply is success.
APIRequestSpec revokeInviteSpec(const QString &wyrleId, const QString &inviteId);
// POST "/wyrles/invites/accept"; one WyrleInvite.
APIRequestSpec acceptInviteSpec();

// Accepts the invitation the token stands for, as whoever is signed in.
QCoro::Task<WyrleInvite> acceptInvite(QString inviteToken, APIClient &client, CancellationToken token = {});

} // namespace WyrleCollaborationAPI

} // namespace quorell
