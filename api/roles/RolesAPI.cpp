/*
 * Builds and sends the role requests: the roles of one wyrle, single roles by id, and the personal
 * ombry under a fixed path. The Spec builders join path, method and decode mode through roleSpec;
 * the operations add body and options and await the client. The two reads of a single role, the
 * list and the personal ombry's update can be tied to an expected user, while create, change and
 * delete take none.
 */
#include "api/roles/RolesAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/json/Writer.h"
#include "models/workspace/Role.h"

#include <utility>

namespace quorell::RolesAPI {

namespace {

APIRequestSpec roleSpec(QString path, HTTPMethod method, APIDecodeMode mode)
{
    return {.path = std::move(path), .method = method, .policy = {.requiresAuth = true, .decodeMode = mode}};
}

// Shared by the read and the update, so the two cannot drift apart.
QString personalOmbryPath()
{
    return QStringLiteral("/roles/personal-ombry");
}

// Every member of a create or a change but the name, each only when set.
template <typename Request>
void writeRoleMembers(json::Writer &w, const Request &request)
{
    // An unset member leaves no key at all, rather than a null. A member added here reaches both
    // create and change, so both request types must have it under the same name.
    w.whenPresent("icon_symbol", request.iconSymbol);
    w.whenPresent("icon_tint", request.iconTint);
    w.whenPresent("description", request.description);
    w.whenPresent("system_prompt", request.systemPrompt);
    w.whenPresent("model", request.model);
    w.whenPresent("provider", request.provider);
    w.whenPresent("provider_account_id", request.providerAccountId);
    w.whenPresent("temperature", request.temperature);
    w.whenPresent("max_tokens", request.maxTokens);
    w.whenPresent("settings", request.settings);
}

} // namespace

// With nothing set this gives an empty object. Whether "settings" is sent at all is decided by
// writeRoleMembers, so settings that are set but empty still go out.
QJsonObject RoleSettingsRequest::toJson() const
{
    json::Writer w;
    w.whenPresent("allowed_tools", allowedTools);
    w.whenPresent("collaborator_role_ids", collaboratorRoleIds);
    w.whenPresent("autonomous_max_steps", autonomousMaxSteps);
    return w.object();
}

QJsonObject CreateRoleRequest::toJson() const
{
    json::Writer w;
    // A new role always states its name, even an empty one.
    w.always("name", name);
    writeRoleMembers(w, *this);
    return w.object();
}

QJsonObject UpdateRoleRequest::toJson() const
{
    json::Writer w;
    // Here the name is optional too: a change that sets only the temperature sends only
    // "temperature".
    w.whenPresent("name", name);
    writeRoleMembers(w, *this);
    return w.object();
}

QJsonObject PersonalOmbryUpdate::toJson() const
{
    // The three go out as a set, so an update cannot name a model and leave out its provider or
    // account.
    json::Writer w;
    w.always("model", model);
    w.always("provider", provider);
    w.always("provider_account_id", providerAccountId);
    return w.object();
}

QString wyrleRolesPath(const QString &wyrleId)
{
    // WyrlesAPI builds the front part, so how the wyrle's id is put into the path is decided
    // there.
    return WyrlesAPI::wyrlePath(wyrleId) + QStringLiteral("/roles");
}

QString rolePath(const QString &roleId)
{
    // Encoding keeps the id within one path segment, so a slash in it cannot lead to another path.
    return appendingEncodedPathSegment(QStringLiteral("/roles/"), roleId);
}

APIRequestSpec listRolesSpec(const QString &wyrleId)
{
    return roleSpec(wyrleRolesPath(wyrleId), HTTPMethod::get, APIDecodeMode::strictArray);
}

APIRequestSpec readRoleSpec(const QString &roleId)
{
    return roleSpec(rolePath(roleId), HTTPMethod::get, APIDecodeMode::strict);
}

APIRequestSpec createRoleSpec(const QString &wyrleId)
{
    return roleSpec(wyrleRolesPath(wyrleId), HTTPMethod::post, APIDecodeMode::strict);
}

APIRequestSpec updateRoleSpec(const QString &roleId)
{
    // PUT, with a body that holds only the members that were set.
    return roleSpec(rolePath(roleId), HTTPMethod::put, APIDecodeMode::strict);
}

APIRequestSpec deleteRoleSpec(const QString &roleId)
{
    // Lets a reply without a body count as success; deleteRole reads it as an EmptyResponse.
    return roleSpec(rolePath(roleId), HTTPMethod::delete_, APIDecodeMode::allowEmptyBody);
}

APIRequestSpec readPersonalOmbrySpec()
{
    return roleSpec(personalOmbryPath(), HTTPMethod::get, APIDecodeMode::strict);
}

APIRequestSpec updatePersonalOmbrySpec()
{
    return roleSpec(personalOmbryPath(), HTTPMethod::put, APIDecodeMode::strict);
}

// Specs are named locals in the operations: GCC 12 destroys temporaries
// converted inside a co_await twice.

QCoro::Task<QList<Role>> listRoles(QString wyrleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    // Built inside the coroutine, so an id that cannot be put into the path fails through the
    // task, not at the call.
    APIRequestSpec spec = listRolesSpec(wyrleId);
    co_return co_await client.requestArray<Role>(std::move(spec), std::move(expectedUserId), std::move(token));
}

QCoro::Task<Role> createRole(QString wyrleId, CreateRoleRequest request, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = createRoleSpec(wyrleId);
    // Default options name no expected user, here and in the change and delete below.
    APIClient::RequestOptions options;
    co_return co_await client.request<Role>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<Role> updateRole(QString roleId, UpdateRoleRequest request, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = updateRoleSpec(roleId);
    APIClient::RequestOptions options;
    co_return co_await client.request<Role>(std::move(spec), request, std::move(options), std::move(token));
}

QCoro::Task<void> deleteRole(QString roleId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = deleteRoleSpec(roleId);
    APIClient::RequestOptions options;
    // No body is sent, and the awaited reply is dropped: returning without an exception is the
    // success.
    co_await client.request<EmptyResponse>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<Role> updatePersonalOmbry(PersonalOmbryUpdate update, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = updatePersonalOmbrySpec();
    // The path holds no id, so whose record is meant depends on who is signed in; the binding ties
    // the change to the expected user.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Role>(std::move(spec), update, std::move(options), std::move(token));
}

QCoro::Task<Role> fetchRole(QString roleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = readRoleSpec(roleId);
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Role>(std::move(spec), std::move(options), std::move(token));
}

QCoro::Task<Role> fetchPersonalOmbry(std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    // Reads the path that updatePersonalOmbry writes and binds it the same way, so both concern
    // the same user's record.
    const APIRequestSpec spec = readPersonalOmbrySpec();
    const APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserId));
    co_return co_await client.request<Role>(spec, options, std::move(token));
}

} // namespace quorell::RolesAPI
