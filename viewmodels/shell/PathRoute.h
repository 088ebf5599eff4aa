#pragma once

#include "models/navigation/SettingsPane.h"
#include "models/workspace/Members.h"
#include "viewmodels/common/Binding.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

enum class AnalyticsSurface;

// One page of a navigation path: the agents stack, the narrow layout and the
// settings window push these. Equal when the case and the whole payload are;
// the hash follows equality, so routes serve as path elements and link values.
class PathRoute
{
public:
    enum class Kind { settingsList, settingsPane, agents, people, addAgent, editAgent, member };

    static PathRoute settingsList() { return PathRoute(Kind::settingsList, {}); }
    static PathRoute settingsPane(SettingsPane pane) { return PathRoute(Kind::settingsPane, pane); }
    static PathRoute agents() { return PathRoute(Kind::agents, {}); }
    static PathRoute people() { return PathRoute(Kind::people, {}); }
    static PathRoute addAgent() { return PathRoute(Kind::addAgent, {}); }
    static PathRoute editAgent(QString roleId) { return PathRoute(Kind::editAgent, std::move(roleId)); }
    // A thread not created yet, with this member.
    static PathRoute member(WyrleMember member) { return PathRoute(Kind::member, std::move(member)); }

    Kind kind() const { return m_kind; }
    // The payloads; absent (or null) for the other cases.
    std::optional<SettingsPane> pane() const;
    std::optional<QString> roleId() const;
    const WyrleMember *memberPayload() const;

    friend bool operator==(const PathRoute &, const PathRoute &) = default;

private:
    using Payload = std::variant<std::monostate, SettingsPane, QString, WyrleMember>;
    PathRoute(Kind kind, Payload payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind;
    Payload m_payload;
};

size_t qHash(const PathRoute &route, size_t seed = 0);

// The surface "surface_view" reports for the route on top of a path; none
// for the list of settings panes, which is never reported under its own name.
std::optional<AnalyticsSurface> analyticsSurface(const PathRoute &route);

// Takes every copy of the route off the path behind the binding, the others
// kept in order, and writes the path back even when nothing went: the
// stacks call it once a member's new thread exists.
void removeRoute(const PathRoute &route, const Binding<QList<PathRoute>> &path);

} // namespace quorell
