/*
 * Runs a health check and turns its answer into one chip state with an optional message. run()
 * calls check(), which asks the service, maps the reply in applyHealth and, for a connected result
 * only, lets probeLoadedModel lower it to modelUnloaded. It then polls while m_waitingForMac is
 * set. State, message and the checking flag change through publish and setChecking, which emit
 * changed() only for a real difference.
 */
#include "viewmodels/aiconnections/ProviderHealthChipViewModel.h"

#include "base/time/Clock.h"
#include "localagent/discovery/LocalProviderModelIds.h"
#include "localagent/discovery/LocalProviderProbeTransport.h"
#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "services/provideraccounts/ProviderAccountManaging.h"

namespace quorell {

namespace {

std::optional<QString> chipNonEmpty(QString text)
{
    // Turns empty text into an absent value, so later code has one way to test for "not
    // configured".
    return text.isEmpty() ? std::nullopt : std::optional(std::move(text));
}

bool chipIsClaudeAgent(const QString &provider)
{
    return provider == QLatin1String("claude_agent");
}

} // namespace

ProviderHealthChipViewModel::Inputs ProviderHealthChipViewModel::Inputs::of(const ProviderAccount &account)
{
    return {
        .accountId = account.id,
        .provider = account.provider,
        .configuration = account.configurationKey(),
        .defaultModel = account.defaultModel,
        .baseURL = chipNonEmpty(configText(account.accountConfig, QStringLiteral("base_url"))),
        .localAgentId = chipNonEmpty(configText(account.accountConfig, QStringLiteral("local_agent_id"))),
    };
}

ProviderHealthChipViewModel::ProviderHealthChipViewModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_inputs(std::move(inputs))
{
}

QString ProviderHealthChipViewModel::label() const
{
    switch (m_state) {
    case ChipState::connected:
        return chipIsClaudeAgent(m_inputs.provider) ? tr("Computer connected") : tr("Connected");
    case ChipState::macOffline:
        return tr("Computer offline");
    case ChipState::serverNotRunning:
        return tr("Server not running");
    case ChipState::modelUnloaded:
        return tr("Model unloaded");
    case ChipState::unknown:
        break;
    }
    return tr("Unknown");
}

QString ProviderHealthChipViewModel::helpText() const
{
    // A connected chip shows no message, and with no message the label stands alone without a
    // trailing ". ".
    if (m_state == ChipState::connected || !m_fixActionMessage)
        return label();
    return label() + QStringLiteral(". ") + *m_fixActionMessage;
}

QCoro::Task<void> ProviderHealthChipViewModel::check(bool force)
{
    setChecking(true);
    std::optional<ProviderAccountsAPI::HealthCheckResult> health;
    try {
        // Named first: no temporaries inside the co_await.
        QCoro::Task<ProviderAccountsAPI::HealthCheckResult> asked =
            m_deps.service.checkHealth(m_inputs.accountId, m_inputs.configuration, force, false, {});
        health = co_await std::move(asked);
    } catch (...) {
    }
    // A throwing service leaves health empty, which ends as unknown without a message. The waiting
    // flag is cleared too, so a failed check never starts the polling.
    if (!health) {
        m_waitingForMac = false;
        publish(ChipState::unknown, std::nullopt);
        setChecking(false);
        co_return;
    }
    // Connected is published before the model probe runs, so a listener can see it briefly before
    // modelUnloaded. The checking flag stays set until the probe is done.
    applyHealth(health->status, health->details);
    if (m_state == ChipState::connected)
        co_await probeLoadedModel();
    setChecking(false);
}

void ProviderHealthChipViewModel::applyHealth(const QString &status,
    const std::optional<QMap<QString, QString>> &details)
{
    // Settled before publish, so a listener reading waitingForMac() on changed() gets the value
    // that belongs to the new state.
    m_waitingForMac = false;
    if (status == QLatin1String("healthy")) {
        publish(ChipState::connected, std::nullopt);
        return;
    }
    ChipState next = ChipState::unknown;
    if (status == QLatin1String("disconnected")) {
        // With an error code the host's trouble is already explained and waiting is pointless; a
        // reply with no details at all does start the wait.
        m_waitingForMac = !(details && details->contains(QStringLiteral("error_code")));
        next = chipIsClaudeAgent(m_inputs.provider) ? ChipState::macOffline : ChipState::serverNotRunning;
    } else if (status == QLatin1String("error")) {
        next = ChipState::serverNotRunning;
    }
    std::optional<QString> message;
    if (details) {
        if (const auto entry = details->constFind(QStringLiteral("message")); entry != details->constEnd())
            message = *entry;
    }
    // A status not named above is published as unknown, but still carries its message if it has
    // one.
    publish(next, std::move(message));
}

std::optional<QUrl> ProviderHealthChipViewModel::modelListURL(const QString &baseURL)
{
    if (baseURL.isEmpty())
        return std::nullopt;
    QString address = baseURL;
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    // A base ending in "/v1/" has lost its slash by now and gains "/models"; one ending in "/api"
    // becomes "/api/v1/models".
    address += address.endsWith(QLatin1String("/v1")) ? QStringLiteral("/models") : QStringLiteral("/v1/models");
    const QUrl url(address, QUrl::StrictMode);
    // The host test catches an address typed without a scheme: "localhost:1234" parses as a valid
    // URL whose scheme is "localhost" and whose host is empty.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<void> ProviderHealthChipViewModel::probeLoadedModel()
{
    const std::optional<QUrl> url = modelListURL(m_inputs.baseURL.value_or(QString()));
    if (!url)
        co_return;
    QCoro::Task<LocalProviderProbeResult> fetched = m_deps.localTransport.fetch(*url, std::nullopt, {});
    const LocalProviderProbeResult reply = co_await std::move(fetched);
    // The probe can only lower the state. Without a base URL, a body or a readable model list, the
    // connected result of the health check stands.
    if (reply.kind != LocalProviderProbeResult::Kind::body)
        co_return;
    const std::optional<QStringList> models = LocalProviderDiscovery::parseModelIds(reply.body);
    if (!models)
        co_return;
    if (models->isEmpty()) {
        publish(ChipState::modelUnloaded, tr("The server is running but has no model loaded."));
        co_return;
    }
    const QString wanted = m_inputs.defaultModel.value_or(QString());
    // The name must match a listed id exactly, including case. With no default model configured,
    // one loaded model of any name is enough.
    if (!wanted.isEmpty() && !models->contains(wanted))
        publish(ChipState::modelUnloaded,
            tr("The configured model (%1) isn't currently loaded on the server.").arg(wanted));
}

QCoro::Task<void> ProviderHealthChipViewModel::waitForMacConnection(CancellationToken token)
{
    while (m_waitingForMac && !token.isCancelled()) {
        bool back = false;
        try {
            // A throwing question counts as "not back yet", and the next look follows after the
            // usual pause.
            QCoro::Task<bool> asked = m_deps.service.isMacConnected(m_inputs.localAgentId, token);
            back = co_await std::move(asked);
        } catch (...) {
        }
        // Tested again because another check may have cleared the flag, or the token may have
        // fired, while the answer was awaited.
        if (back && m_waitingForMac && !token.isCancelled()) {
            co_await check(true);
            // The forced check may have set the flag again. Clearing it here keeps this to a
            // single recheck for each wait instead of a forced check at every interval.
            m_waitingForMac = false;
        }
        try {
            QCoro::Task<void> pause = m_deps.clock.sleep(macPollInterval, token);
            co_await std::move(pause);
        } catch (...) {
            // A cancelled pause ends the loop at its next look.
        }
    }
}

QCoro::Task<void> ProviderHealthChipViewModel::run(CancellationToken token)
{
    // The check must finish first, since it decides whether there is anything to wait for.
    co_await check(false);
    co_await waitForMacConnection(std::move(token));
}

void ProviderHealthChipViewModel::setChecking(bool checking)
{
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    Q_EMIT changed();
}

void ProviderHealthChipViewModel::publish(ChipState state, std::optional<QString> message)
{
    if (m_state == state && m_fixActionMessage == message)
        return;
    m_state = state;
    m_fixActionMessage = std::move(message);
    Q_EMIT changed();
}

} // namespace quorell
