// The fields of a server the person runs themselves, their change rules and
// the server presets.
#include "viewmodels/settings/LocalServerKeyForm.h"

#include "base/text/Whitespace.h"
#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <utility>

namespace quorell {

namespace {

using LocalServerKeyFormField = ProviderKeyFormViewModel::Field;

} // namespace

LocalServerKeyForm::LocalServerKeyForm(ProviderKeyFormViewModel &form)
    : m_form(form)
{
}

// Runs each stored value through its setter, so the notifier sees every assignment as it does for
// a typed one. The setters' side effects come along: a changed address also clears the needs-key
// flag and the preflight message.
void LocalServerKeyForm::fill(const ProviderAccount &account)
{
    const auto text = [&account](const char *key) {
        return configText(account.accountConfig, QString::fromLatin1(key));
    };
    // A stored account may lack these entries; an empty text becomes "auto", the same value the
    // members start with.
    const auto choiceOrAuto = [&text](const char *key) {
        const QString value = text(key);
        return value.isEmpty() ? QStringLiteral("auto") : value;
    };
    setLocalBaseUrl(text("base_url"));
    setLocalGatewayUrl(text("gateway_url"));
    setHermesTransport(choiceOrAuto("transport"));
    setHermesDurableRuns(choiceOrAuto("durable_runs"));
    // Only the exact text "false" turns tools off. An absent entry or any other text leaves them
    // on, and buildAccountConfig() writes back "true" or "false".
    setCompatibleSendsTools(text("send_tools") != QLatin1String("false"));
}

// --- fields with change rules

void LocalServerKeyForm::setLocalBaseUrl(QString url)
{
    // When assign() reports no change the rest is skipped, so setting the same address again keeps
    // the needs-key flag.
    if (!m_form.m_notifier.assign(m_localBaseUrl, std::move(url), LocalServerKeyFormField::localBaseUrl))
        return;
    setLocalEndpointRequiresKey(false);
    m_form.setPreflightProbeMessage(std::nullopt);
}

void LocalServerKeyForm::setLocalGatewayUrl(QString url)
{
    if (m_form.m_notifier.assign(m_localGatewayUrl, std::move(url), LocalServerKeyFormField::localGatewayUrl))
        m_form.setPreflightProbeMessage(std::nullopt);
}

// --- plain fields

void LocalServerKeyForm::setHermesTransport(QString value)
{
    m_form.m_notifier.assign(m_hermesTransport, std::move(value), LocalServerKeyFormField::hermesTransport);
}

void LocalServerKeyForm::setHermesDurableRuns(QString value)
{
    m_form.m_notifier.assign(m_hermesDurableRuns, std::move(value), LocalServerKeyFormField::hermesDurableRuns);
}

void LocalServerKeyForm::setCompatibleSendsTools(bool value)
{
    m_form.m_notifier.assign(m_compatibleSendsTools, value, LocalServerKeyFormField::compatibleSendsTools);
}

void LocalServerKeyForm::setLocalEndpointRequiresKey(bool value)
{
    m_form.m_notifier.assign(m_localEndpointRequiresKey, value, LocalServerKeyFormField::localEndpointRequiresKey);
}

void LocalServerKeyForm::setSwitchingServerType(bool value)
{
    m_form.m_notifier.assign(m_switchingServerType, value, LocalServerKeyFormField::switchingServerType);
}

void LocalServerKeyForm::setServerTypeSwitch(std::optional<ProviderAccountsAPI::ServerTypeSwitch> value)
{
    m_form.m_notifier.assign(m_serverTypeSwitch, std::move(value), LocalServerKeyFormField::serverTypeSwitch);
}

// --- presets

void LocalServerKeyForm::applyServerPreset(const std::optional<OpenAICompatibleServerPreset> &preset)
{
    // Must be read before the next statement overwrites m_localBaseUrl, or the preset being left
    // could no longer be told.
    const std::optional<OpenAICompatibleServerPreset> previous = OpenAICompatibleServerPreset::matching(m_localBaseUrl);
    setLocalBaseUrl(preset ? preset->baseURL : QString());
    // Has to follow setLocalBaseUrl(), which resets this flag whenever the address changes.
    // Without a preset it ends up false.
    setLocalEndpointRequiresKey(preset && preset->needsKey);
    if (!preset)
        return;
    const QString name = text::trimWhitespaceAndNewlines(m_form.displayName());
    // Replaces the name only while it isn't the person's own: empty, the provider's default, or
    // the name of the preset being left. Going from a preset named "A" to one named "B" turns "A"
    // into "B", but a typed "Office box" stays.
    if (name.isEmpty() || name == m_form.providerDisplayName() || (previous && name == previous->name))
        m_form.setDisplayName(preset->name);
}

} // namespace quorell
