#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct Role;

// The backend's agent endpoints: on the wire an agent is a role of a wyrle,
// and the personal assistant's role has a path of its own. Every request
// needs the ID token and none sends the account key; ids go into paths as
// one encoded segment each (an id that cannot throws invalidPathSegment).
namespace RolesAPI {

// Only the members set go; an all-absent record is still written, as {}.
struct RoleSettingsRequest
{
    std::optional<QStringList> allowedTools{};
    std::optional<QStringList> collaboratorRoleIds{};
    std::optional<qint64> autonomousMaxSteps{};

    QJsonObject toJson() const;
};

// A new agent: the name always goes, every other member only when set.
struct CreateRoleRequest
{
    QString name{};
    std::optional<QString> iconSymbol{};
    std::optional<QString> iconTint{};
    std::optional<QString> description{};
    std::optional<QString> systemPrompt{};
    std::optional<QString> model{};
    std::optional<QString> provider{};
    std::optional<QString> providerAccountId{};
    std::optional<double> temperature{};
    std::optional<qint64> maxTokens{};
    std::optional<RoleSettingsRequest> settings{};

    QJsonObject toJson() const;
};

// A change: only the members set go, so none can be cleared to null.
struct UpdateRoleRequest
{
    std::optional<QString> name{};
    std::optional<QString> iconSymbol{};
    std::optional<QString> iconTint{};
    std::optional<QString> description{};
    std::optional<QString> systemPrompt{};
    std::optional<QString> model{};
    std::optional<QString> provider{};
    std::optional<QString> providerAccountId{};
    std::optional<double> temperature{};
    std::optional<qint64> maxTokens{};
    std::optional<RoleSettingsRequest> settings{};

    QJsonObject toJson() const;
};

// Moves the personal assistant to another AI connection; all three always go.
struct PersonalOmbryUpdate
{
    QString model{};
    QString provider{};
    QString providerAccountId{};

    QJsonObject toJson() const;
};

// "/wyrles/" + encoded wyrle id + "/roles".
QString wyrleRolesPath(const QString &wyrleId);
// "/roles/" + encoded role id.
QString rolePath(const QString &roleId);

// GET the wyrle's roles, strict array of Role.
APIRequestSpec listRolesSpec(const QString &wyrleId);
// GET one role, strict Role.
APIRequestSpec readRoleSpec(const QString &roleId);
// POST the wyrle's roles with a CreateRoleRequest; the created Role.
APIRequestSpec createRoleSpec(const QString &wyrleId);
// PUT one role with an UpdateRoleRequest; the Role after the change.
APIRequestSpec updateRoleSpec(const QString &roleId);
// DELETE one role; an empty reply body is success.
APIRequestSpec deleteRoleSpec(const QString &roleId);
// GET "/roles/personal-ombry", strict Role.
APIRequestSpec readPersonalOmbrySpec();
// PUT "/roles/personal-ombry" with a PersonalOmbryUpdate; the Role after it.
APIRequestSpec updatePersonalOmbrySpec();

// The wyrle's agents, bound to expectedUserId when given; one agent that
// does not decode fails the list.
QCoro::Task<QList<Role>> listRoles(QString wyrleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<Role> createRole(QString wyrleId, CreateRoleRequest request, APIClient &client,
    CancellationToken token = {});
QCoro::Task<Role> updateRole(QString roleId, UpdateRoleRequest request, APIClient &client,
    CancellationToken token = {});
QCoro::Task<void> deleteRole(QString roleId, APIClient &client, CancellationToken token = {});
// Bound to expectedUserId when given.
QCoro::Task<Role> updatePersonalOmbry(PersonalOmbryUpdate update, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
// One agent, bound to expectedUserId when given.
QCoro::Task<Role> fetchRole(QString roleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
// The personal assistant of expectedUserId (none: whoever is signed in).
QCoro::Task<Role> fetchPersonalOmbry(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});

} // namespace RolesAPI

} // namespace quorell
