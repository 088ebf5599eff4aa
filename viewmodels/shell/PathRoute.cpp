/*
 * Reads a route's variant payload by type, and builds hashing, the reported surface and removal
 * from a path on those reads. A reader gives nothing when the payload is of another type.
 */
#include "viewmodels/shell/PathRoute.h"

#include "models/common/ValueHash.h"
#include "services/analytics/AnalyticsSurface.h"

namespace quorell {

std::optional<SettingsPane> PathRoute::pane() const
{
    if (const auto *pane = std::get_if<SettingsPane>(&m_payload))
        return *pane;
    return std::nullopt;
}

std::optional<QString> PathRoute::roleId() const
{
    if (const auto *roleId = std::get_if<QString>(&m_payload))
        return *roleId;
    return std::nullopt;
}

const WyrleMember *PathRoute::memberPayload() const
{
    return std::get_if<WyrleMember>(&m_payload);
}

size_t qHash(const PathRoute &route, size_t seed)
{
    // An absent pane or role id is hashed as such; a member is mixed in only when held, seeded
    // with this first hash.
    const size_t hash = hashing::hashFields(seed, route.kind(), route.pane(), route.roleId());
    const WyrleMember *member = route.memberPayload();
    return member ? hashing::hashFields(hash, *member) : hash;
}

std::optional<AnalyticsSurface> analyticsSurface(const PathRoute &route)
{
    using K = PathRoute::Kind;
    switch (route.kind()) {
    case K::settingsList:
        return std::nullopt;
    case K::settingsPane:
        // Only the settingsPane factory makes this kind, and it stores a pane, so there is a value
        // to dereference.
        return surfaceForSettingsPane(*route.pane());
    case K::agents:
        return AnalyticsSurface::agents;
    case K::people:
        return AnalyticsSurface::people;
    case K::addAgent:
    case K::editAgent:
        return AnalyticsSurface::agentForm;
    case K::member:
        return AnalyticsSurface::newThread;
    }
    return std::nullopt;
}

void removeRoute(const PathRoute &route, const Binding<QList<PathRoute>> &path)
{
    QList<PathRoute> routes = path.get();
    // Equality covers the payload: removing editAgent for one role keeps the page of another.
    routes.removeAll(route);
    path.set(routes);
}

} // namespace quorell
