#include "models/workspace/Members.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

namespace {

// name, else e-mail, else "Member"; empty texts do not count, blank ones do.
QString firstNonEmptyOrMember(const std::optional<QString> &name, const std::optional<QString> &email)
{
    if (name && !name->isEmpty())
        return *name;
    if (email && !email->isEmpty())
        return *email;
    return QStringLiteral("Member");
}

} // namespace

WyrleMember WyrleMember::fromJson(const json::Reader &r)
{
    return WyrleMember{
        .userId = r.required<QString>("user_id"),
        .role = r.required<QString>("role"),
        .joinedAt = r.required<QString>("joined_at"),
        .email = r.optional<QString>("email"),
        .name = r.optional<QString>("name"),
    };
}

QJsonObject WyrleMember::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    w.always("role", role);
    w.always("joined_at", joinedAt);
    w.whenPresent("email", email);
    w.whenPresent("name", name);
    return w.object();
}

QString WyrleMember::displayName() const
{
    return firstNonEmptyOrMember(name, email);
}

QList<WyrleMember> WyrleMember::excludingUser(const QList<WyrleMember> &members,
                                              const std::optional<QString> &userId)
{
    if (!userId || userId->isEmpty())
        return members;
    const QString excluded = userId->toLower();
    QList<WyrleMember> kept;
    for (const WyrleMember &member : members) {
        if (member.userId.toLower() != excluded)
            kept.append(member);
    }
    return kept;
}

size_t qHash(const WyrleMember &m, size_t seed)
{
    return hashing::hashFields(seed, m.userId, m.role, m.joinedAt, m.email, m.name);
}

WyrleInvite WyrleInvite::fromJson(const json::Reader &r)
{
    return WyrleInvite{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .inviteeEmail = r.optional<QString>("invitee_email"),
        .inviteeUserId = r.optional<QString>("invitee_user_id"),
        .role = r.required<QString>("role"),
        .invitedBy = r.required<QString>("invited_by"),
        .expiresAt = r.required<QString>("expires_at"),
        .acceptedAt = r.optional<QString>("accepted_at"),
        .revokedAt = r.optional<QString>("revoked_at"),
        .createdAt = r.required<QString>("created_at"),
    };
}

QJsonObject WyrleInvite::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.whenPresent("invitee_email", inviteeEmail);
    w.whenPresent("invitee_user_id", inviteeUserId);
    w.always("role", role);
    w.always("invited_by", invitedBy);
    w.always("expires_at", expiresAt);
    w.whenPresent("accepted_at", acceptedAt);
    w.whenPresent("revoked_at", revokedAt);
    w.always("created_at", createdAt);
    return w.object();
}

size_t qHash(const WyrleInvite &i, size_t seed)
{
    return hashing::hashFields(seed, i.id, i.wyrleId, i.inviteeEmail, i.inviteeUserId, i.role,
                               i.invitedBy, i.expiresAt, i.acceptedAt, i.revokedAt, i.createdAt);
}

ActivityWyrleInvite ActivityWyrleInvite::fromJson(const json::Reader &r)
{
    return ActivityWyrleInvite{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .wyrleName = r.required<QString>("wyrle_name"),
        .role = r.required<QString>("role"),
        .invitedByName = r.optional<QString>("invited_by_name"),
        .expiresAt = r.required<QString>("expires_at"),
        .token = r.required<QString>("token"),
    };
}

QJsonObject ActivityWyrleInvite::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.always("wyrle_name", wyrleName);
    w.always("role", role);
    w.whenPresent("invited_by_name", invitedByName);
    w.always("expires_at", expiresAt);
    w.always("token", token);
    return w.object();
}

size_t qHash(const ActivityWyrleInvite &i, size_t seed)
{
    return hashing::hashFields(seed, i.id, i.wyrleId, i.wyrleName, i.role, i.invitedByName,
                               i.expiresAt, i.token);
}

ThreadParticipant ThreadParticipant::fromJson(const json::Reader &r)
{
    return ThreadParticipant{
        .userId = r.required<QString>("user_id"),
        .addedBy = r.required<QString>("added_by"),
        .addedAt = r.required<QString>("added_at"),
        .name = r.optional<QString>("name"),
        .email = r.optional<QString>("email"),
    };
}

QJsonObject ThreadParticipant::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    w.always("added_by", addedBy);
    w.always("added_at", addedAt);
    w.whenPresent("name", name);
    w.whenPresent("email", email);
    return w.object();
}

QString ThreadParticipant::ownDisplayName() const
{
    return firstNonEmptyOrMember(name, email);
}

QString ThreadParticipant::displayName(const QList<WyrleMember> &members) const
{
    if (!userId.isEmpty()) {
        const QString wanted = userId.toLower();
        for (const WyrleMember &member : members) {
            if (member.userId.toLower() == wanted)
                return member.displayName();
        }
    }
    return ownDisplayName();
}

size_t qHash(const ThreadParticipant &p, size_t seed)
{
    return hashing::hashFields(seed, p.userId, p.addedBy, p.addedAt, p.name, p.email);
}

} // namespace quorell
