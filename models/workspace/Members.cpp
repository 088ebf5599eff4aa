/*
 * Reads, writes and hashes the records for people and invitations, and picks the names people are
 * shown by. JSON goes through the generic helpers, driven by the field lists in MembersFields.h.
 * Both kinds of person share one name fallback, and a thread participant prefers the name of the
 * matching member.
 */
#include "models/workspace/Members.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/MembersFields.h"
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
    return json::readFields<WyrleMember>(r);
}
QJsonObject WyrleMember::toJson() const
{
    return json::writeFields(*this);
}

QString WyrleMember::displayName() const
{
    return firstNonEmptyOrMember(name, email);
}

QList<WyrleMember> WyrleMember::excludingUser(const QList<WyrleMember> &members, const std::optional<QString> &userId)
{
    // Without this test an empty id would drop the members whose own id is empty.
    if (!userId || userId->isEmpty())
        return members;
    const QString excluded = userId->toLower();
    QList<WyrleMember> kept;
    for (const WyrleMember &member : members) {
        // Every match is left out, not just the first. Equality of whole records, by contrast,
        // does respect the letter case of ids.
        if (member.userId.toLower() != excluded)
            kept.append(member);
    }
    return kept;
}

size_t qHash(const WyrleMember &m, size_t seed)
{
    // Must list only fields that operator== compares, or equal members could hash differently.
    return hashing::hashFields(seed, m.userId, m.role, m.joinedAt, m.email, m.name);
}

WyrleInvite WyrleInvite::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleInvite>(r);
}
QJsonObject WyrleInvite::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const WyrleInvite &i, size_t seed)
{
    return hashing::hashFields(seed, i.id, i.wyrleId, i.inviteeEmail, i.inviteeUserId, i.role, i.invitedBy, i.expiresAt,
        i.acceptedAt, i.revokedAt, i.createdAt);
}

ActivityWyrleInvite ActivityWyrleInvite::fromJson(const json::Reader &r)
{
    return json::readFields<ActivityWyrleInvite>(r);
}

QJsonObject ActivityWyrleInvite::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const ActivityWyrleInvite &i, size_t seed)
{
    return hashing::hashFields(seed, i.id, i.wyrleId, i.wyrleName, i.role, i.invitedByName, i.expiresAt, i.token);
}

ThreadParticipant ThreadParticipant::fromJson(const json::Reader &r)
{
    return json::readFields<ThreadParticipant>(r);
}
QJsonObject ThreadParticipant::toJson() const
{
    return json::writeFields(*this);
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
            // The first match decides, even when it has neither name nor e-mail: the label is then
            // "Member", although the participant record may carry a name of its own.
            if (member.userId.toLower() == wanted)
                return member.displayName();
        }
    }
    // Reached with an empty id, an empty member list or no match, for example when the person has
    // left the wyrle.
    return ownDisplayName();
}

size_t qHash(const ThreadParticipant &p, size_t seed)
{
    return hashing::hashFields(seed, p.userId, p.addedBy, p.addedAt, p.name, p.email);
}

} // namespace quorell
