#pragma once

#include "api/provideraccounts/ProviderAccountRecords.h"
#include "models/providers/OpenAICompatibleServerPreset.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class ProviderKeyFormViewModel;
struct ProviderAccount;

// The part of the AI connection form that the servers a person runs
// themselves have (OpenClaw, Hermes, OpenAI-compatible): the address, the
// OpenClaw gateway, how Hermes is reached, the tool switch, whether the
// server needs a key, and in edit mode the switch between a Hermes and an
// OpenAI-compatible server. Its fields are told through the form's
// changed(Field). Lives inside its form; main thread only.
class LocalServerKeyForm final
{
public:
    explicit LocalServerKeyForm(ProviderKeyFormViewModel &form);

    // A change of the address forgets that it needs a key and the probe's message.
    const QString &localBaseUrl() const { return m_localBaseUrl; }
    void setLocalBaseUrl(QString url);
    // A change forgets the probe's message.
    const QString &localGatewayUrl() const { return m_localGatewayUrl; }
    void setLocalGatewayUrl(QString url);
    // "auto", "local_agent" or "direct".
    const QString &hermesTransport() const { return m_hermesTransport; }
    void setHermesTransport(QString transport);
    // "auto", "enabled" or "disabled".
    const QString &hermesDurableRuns() const { return m_hermesDurableRuns; }
    void setHermesDurableRuns(QString durableRuns);
    bool compatibleSendsTools() const { return m_compatibleSendsTools; }
    void setCompatibleSendsTools(bool sends);
    bool localEndpointRequiresKey() const { return m_localEndpointRequiresKey; }
    void setLocalEndpointRequiresKey(bool required);

    // A server preset chosen in the views, or none.
    void applyServerPreset(const std::optional<OpenAICompatibleServerPreset> &preset);

    // --- edit mode

    // The address the update sends names another server than the stored one.
    bool storedBaseUrlChanged() const;
    // What two server addresses are compared by: scheme, host and port.
    static QString endpointIdentity(const QString &address);

    bool switchingServerType() const { return m_switchingServerType; }
    // The last successful server-type switch of this form.
    const std::optional<ProviderAccountsAPI::ServerTypeSwitch> &serverTypeSwitch() const { return m_serverTypeSwitch; }
    void setServerTypeSwitch(std::optional<ProviderAccountsAPI::ServerTypeSwitch> result);
    // The server type the edited account can switch to; none in add mode.
    std::optional<QString> serverTypeSwitchTarget() const;
    // Switches between a Hermes and an OpenAI-compatible server at the same
    // address, once the user confirmed; true when it happened.
    QCoro::Task<bool> switchServerType();
    // What the sheet says after a switch, one line per agent.
    static QString serverTypeSwitchSummary(const ProviderAccountsAPI::ServerTypeSwitch &result);

private:
    friend class ProviderKeyFormViewModel;

    void fill(const ProviderAccount &account);
    void setSwitchingServerType(bool switching);

    ProviderKeyFormViewModel &m_form;
    QString m_localBaseUrl;
    QString m_localGatewayUrl;
    QString m_hermesTransport = QStringLiteral("auto");
    QString m_hermesDurableRuns = QStringLiteral("auto");
    bool m_compatibleSendsTools = true;
    bool m_localEndpointRequiresKey = false;
    bool m_switchingServerType = false;
    std::optional<ProviderAccountsAPI::ServerTypeSwitch> m_serverTypeSwitch;
};

} // namespace quorell
