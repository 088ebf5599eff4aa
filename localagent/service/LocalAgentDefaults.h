#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class UserDefaults;

// The local agent's user-default keys.
namespace LocalAgentDefaultsKey {
inline constexpr auto enabled = "quorell_local_agent_enabled";
inline constexpr auto relayWanted = "quorell_local_agent_relay_wanted";
inline constexpr auto account = "quorell_local_agent_v1_account";
inline constexpr auto agentId = "quorell_local_agent_v1_id";
} // namespace LocalAgentDefaultsKey

// The host part of a local agent id: the host name lower-cased, only its
// letters, numbers and "-", at most 32 of them; "mac" when none is left.
QString localAgentIdHostPart(const QString &hostName);
// "mac-" + host part + "-" + the first eight characters of the UUID's upper-case text.
QString makeLocalAgentId(const QString &hostName, const QUuid &uuid);

// What the local agent keeps in user defaults: the switch, the relay-wanted
// mark, the account its identity is bound to and this machine's agent id.
// Main thread only.
class LocalAgentDefaults
{
public:
    LocalAgentDefaults(UserDefaults &defaults, std::function<QString()> hostName, std::function<QUuid()> makeUUID);

    // The local-tools switch; false when never stored.
    bool isEnabled() const;
    void setEnabled(bool enabled);

    std::optional<QString> relayWantedUid() const;
    void setRelayWantedUid(const std::optional<QString> &uid);

    // The account the agent identity belongs to.
    std::optional<QString> account() const;
    void setAccount(const std::optional<QString> &uid);

    // This machine's agent id, made and kept on first use (an empty one
    // counts as none) and the same until forgetAgentId.
    QString localAgentId();
    void forgetAgentId();

private:
    UserDefaults &m_defaults;
    std::function<QString()> m_hostName;
    std::function<QUuid()> m_makeUUID;
};

} // namespace quorell
