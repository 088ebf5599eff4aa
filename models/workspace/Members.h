#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// A person who belongs to a wyrle. Identified by `userId`; timestamps stay the
// text received. Equality and hash cover every field.
struct WyrleMember
{
    QString userId{};
    QString role{};
    QString joinedAt{};
    std::optional<QString> email{};
    std::optional<QString> name{};

    static auto jsonFields(); // MembersFields.h
    static WyrleMember fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The name people are shown by: name, else e-mail, else "Member" (a name
    // of blanks counts and is shown as it is).
    QString displayName() const;

    // members without the one whose user id equals userId ignoring letter
    // case; all of them when userId is absent or empty. Order is kept.
    static QList<WyrleMember> excludingUser(const QList<WyrleMember> &members, const std::optional<QString> &userId);

    bool operator==(const WyrleMember &) const = default;
};

size_t qHash(const WyrleMember &member, size_t seed = 0);

// An invitation into a wyrle, as the people page lists it. Identified by `id`.
struct WyrleInvite
{
    QString id{};
    QString wyrleId{};
    std::optional<QString> inviteeEmail{};
    std::optional<QString> inviteeUserId{};
    QString role{};
    QString invitedBy{};
    QString expiresAt{};
    std::optional<QString> acceptedAt{};
    std::optional<QString> revokedAt{};
    QString createdAt{};

    static auto jsonFields(); // MembersFields.h
    static WyrleInvite fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleInvite &) const = default;
};

size_t qHash(const WyrleInvite &invite, size_t seed = 0);

// An invitation addressed to the signed-in user. Identified by `id`.
//
// SECRET: `token` is what accepting the invitation hands to the server. Never
// log it, show it, or put it in a debug string or error text; there is
// deliberately no QDebug operator for this record.
struct ActivityWyrleInvite
{
    QString id{};
    QString wyrleId{};
    QString wyrleName{};
    QString role{};
    std::optional<QString> invitedByName{};
    QString expiresAt{};
    QString token{}; // secret

    static auto jsonFields(); // MembersFields.h
    static ActivityWyrleInvite fromJson(const json::Reader &r);
    // Holds the secret token: for the wire only.
    QJsonObject toJson() const;

    bool operator==(const ActivityWyrleInvite &) const = default;
};

size_t qHash(const ActivityWyrleInvite &invite, size_t seed = 0);

// A person added to a thread (agents never are). Identified by `userId`.
struct ThreadParticipant
{
    QString userId{};
    QString addedBy{};
    QString addedAt{};
    std::optional<QString> name{};
    std::optional<QString> email{};

    static auto jsonFields(); // MembersFields.h
    static ThreadParticipant fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // name, else e-mail, else "Member".
    QString ownDisplayName() const;
    // The chip label: the display name of the first member with the same user
    // id ignoring letter case (an empty id matches nobody), else ownDisplayName().
    QString displayName(const QList<WyrleMember> &members) const;

    bool operator==(const ThreadParticipant &) const = default;
};

size_t qHash(const ThreadParticipant &participant, size_t seed = 0);

} // namespace quorell
