// Edit mode of a server the person runs themselves: whether the address
// moved to another server, and the switch between a Hermes and an
// OpenAI-compatible server at the same address.
#include "viewmodels/settings/LocalServerKeyForm.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace quorell {

bool LocalServerKeyForm::storedBaseUrlChanged() const
{
    const ProviderAccount *account = m_form.editedAccount();
    if (!account)
        return false;
    // The address the update sends: local servers other than the
    // OpenAI-compatible one get "http://" in front of a bare host.
    const std::optional<ProviderAccountsAPI::TextMap> config = m_form.buildAccountConfig();
    const QString sent = config && config->contains(QStringLiteral("base_url"))
        ? config->value(QStringLiteral("base_url"))
        : m_localBaseUrl;
    return endpointIdentity(configText(account->accountConfig, QStringLiteral("base_url"))) != endpointIdentity(sent);
}

QString LocalServerKeyForm::endpointIdentity(const QString &address)
{
    const QString trimmed = text::trimWhitespaceAndNewlines(address);
    const QUrl url(trimmed, QUrl::StrictMode);
    // Text that strict parsing rejects, an empty one included, is compared as a whole, trimmed and
    // lower-cased.
    if (!url.isValid())
        return trimmed.toLower();
    const QString port = url.port() < 0 ? QString() : QString::number(url.port());
    return (url.scheme() + QLatin1Char('|') + url.host() + QLatin1Char('|') + port).toLower();
}

// --- server-type switch

std::optional<QString> LocalServerKeyForm::serverTypeSwitchTarget() const
{
    const ProviderAccount *account = m_form.editedAccount();
    if (!account)
        return std::nullopt;
    if (account->provider == QLatin1String("hermes"))
        return QStringLiteral("openai_compatible");
    if (account->provider == QLatin1String("openai_compatible"))
        return QStringLiteral("hermes");
    return std::nullopt;
}

QCoro::Task<bool> LocalServerKeyForm::switchServerType()
{
    const ProviderAccount *edited = m_form.editedAccount();
    const std::optional<QString> target = serverTypeSwitchTarget();
    // Besides needing an account with a target, the switch refuses to overlap a save or a switch
    // still under way.
    if (!edited || !target || m_form.m_saving || m_switchingServerType)
        co_return false;
    // Copied because the form may change its edited account while the coroutine is suspended,
    // which could leave the pointer dangling. The id and the old provider are taken from this
    // copy.
    const ProviderAccount account = *edited;

    // Raised before the first suspension so that a second call returns false at once. Both exits
    // below lower it again.
    setSwitchingServerType(true);
    m_form.setErrorMessage(std::nullopt);
    // The failure comes back as a value rather than an exception, so the clean-up below runs in
    // both outcomes.
    const auto [result, failure] =
        co_await guarded(&m_form, settled(m_form.m_manager.switchServerType(account.id, *target, {})));
    if (failure) {
        // The server's own words, as it gave them; otherwise the form's rule.
        const std::optional<QString> serverMessage = readError<std::optional<QString>>(
            failure,
            [](const Error &error) -> std::optional<QString> {
                // Only an HTTP error with a non-empty message counts as the server's words; any
                // other failure falls through to userFacingErrorText().
                const auto *api = dynamic_cast<const APIError *>(&error);
                const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
                if (!http || !http->message || http->message->isEmpty())
                    return std::nullopt;
                return *http->message;
            },
            std::nullopt);
        m_form.setErrorMessage(serverMessage ? *serverMessage : m_form.userFacingErrorText(failure));
        m_form.m_analytics.trackError(QStringLiteral("provider_switch"), failure,
            QStringLiteral("EditProviderKeySheet"));
        setSwitchingServerType(false);
        co_return false;
    }
    // The result may be read only past the failure branch. A failed attempt leaves the result of
    // an earlier successful switch in place.
    setServerTypeSwitch(*result);
    // The provider logged here is the type before the switch, since the copy was taken before the
    // request.
    m_form.m_analytics.logEvent(QStringLiteral("provider_account_update"),
        {{QStringLiteral("provider"), account.provider}, {QStringLiteral("field_updated"), QStringLiteral("provider")}},
        true);
    setSwitchingServerType(false);
    co_return true;
}

QString LocalServerKeyForm::serverTypeSwitchSummary(const ProviderAccountsAPI::ServerTypeSwitch &result)
{
    QStringList lines{QStringLiteral("The address and API key are unchanged.")};
    for (const ProviderAccountsAPI::SwitchedAgent &agent : result.agents) {
        const QString model = agent.model.value_or(QStringLiteral("the server's first model"));
        // The order of the cases matters: equal models must be caught before the "replaces" case.
        // Previous "a" and new "b" give "now runs b, which replaces a"; previous "a" and no new
        // model name the server's first model as the replacement. An absent or empty previous
        // model with a new one gives "now runs" alone, and with neither set the agent keeps the
        // first model.
        if (agent.previousModel && agent.model && *agent.previousModel == *agent.model)
            lines.append(agent.name + QStringLiteral(" keeps ") + model + QLatin1Char('.'));
        else if (agent.previousModel && !agent.previousModel->isEmpty())
            lines.append(agent.name + QStringLiteral(" now runs ") + model + QStringLiteral(", which replaces ")
                + *agent.previousModel + QLatin1Char('.'));
        else if (agent.previousModel || agent.model)
            lines.append(agent.name + QStringLiteral(" now runs ") + model + QLatin1Char('.'));
        else
            lines.append(agent.name + QStringLiteral(" keeps the server's first model."));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorell
