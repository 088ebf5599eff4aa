/*
 * Turns bus notices, kept evidence and the assistant's account moves into the values the store
 * publishes. Notices for another user are dropped; the rest set canAnswer, record a dated send
 * block or bring in an account list. Sends are blocked for two reasons, a setup failure or the
 * lack of a chat account, which are joined in syncAgentSendsBlocked and saved together with one
 * evidence date. Published members are changed through m_notifier, since a direct assignment would
 * change the value without a signal.
 */
#include "services/providers/ProviderReadinessStore.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/ProviderAccount.h"
#include "platform/defaults/UserDefaults.h"
#include "services/providers/ProviderReadinessNotifications.h"
#include "services/providers/ProviderReadinessTime.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace quorell {

namespace {

QString readinessEvidenceKey(const QString &identityUserId)
{
    return QStringLiteral("providerReadiness.agentSendEvidence.") + identityUserId;
}

} // namespace

// The dates start in the distant past, so that the first real read or evidence is not taken for an
// older one.
ProviderReadinessStore::ProviderReadinessStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_newestAccountReadAt(readinessDistantPast())
    , m_newestPartialReadAt(readinessDistantPast())
    , m_lastAgentSendEvidenceAt(readinessDistantPast())
{
    // Runs before the observers are registered, so the first notice is already compared with the
    // kept evidence date.
    restoreEvidence();
    // The bus ends each observation with this object, so a destroyed store
    // receives nothing.
    NotificationBus &bus = m_deps.notifications;
    bus.observe<ProviderSetupRequired>(this, [this](const ProviderSetupRequired &notice) {
        if (!isAddressedHere(notice.identityUserId))
            return;
        ++m_refreshGeneration;
        setCanAnswer(false);
    });
    bus.observe<ProviderAgentSendBlocked>(this, [this](const ProviderAgentSendBlocked &notice) {
        if (isAddressedHere(notice.identityUserId))
            onAgentSendBlocked(notice);
    });
    bus.observe<ProviderTurnSucceeded>(this, [this](const ProviderTurnSucceeded &notice) {
        if (!isAddressedHere(notice.identityUserId))
            return;
        ++m_refreshGeneration;
        // Only canAnswer changes. A successful turn does not lift a send block, which has its own
        // evidence.
        setCanAnswer(true);
    });
    bus.observe<ProviderAccountsDidChange>(this, [this](const ProviderAccountsDidChange &notice) {
        if (isAddressedHere(notice.identityUserId))
            onAccountsDidChange(notice);
    });
}

ProviderReadinessStore::~ProviderReadinessStore() = default;

bool ProviderReadinessStore::isAddressedHere(const std::optional<QString> &identityUserId) const
{
    return !identityUserId || *identityUserId == m_deps.accountId;
}

void ProviderReadinessStore::onAgentSendBlocked(const ProviderAgentSendBlocked &notice)
{
    // Undated evidence counts as observed now.
    const QDateTime at = notice.evidenceDate.value_or(m_deps.clock.now());
    // Must be read before recordAgentSendEvidence, which changes it. The forced refresh then
    // starts only when the block is new: a repeated notice, or one older than the last evidence,
    // starts none.
    const bool wasBlocked = m_setupFailureBlocksSends;
    if (recordAgentSendEvidence(true, at) && !wasBlocked)
        startForcedRefresh();
}

void ProviderReadinessStore::onAccountsDidChange(const ProviderAccountsDidChange &notice)
{
    // A list without its request time cannot be ordered against other reads, and a time without a
    // list has nothing to apply, so either gap leads to a fresh read.
    if (!notice.accounts || !notice.requestedAt) {
        startForcedRefresh();
        return;
    }
    // The closure owns copies of the list and date, because the offer may be held until a forced
    // read ends, after the notice is gone. Both steps share one closure, so a dropped read skips
    // both.
    offerAccountRead(*notice.requestedAt, true,
        [accounts = *notice.accounts, requestedAt = *notice.requestedAt](ProviderReadinessStore &store) {
            store.applyAccounts(accounts, true);
            store.settleForcedRead(accounts, requestedAt, true);
        });
}

void ProviderReadinessStore::startForcedRefresh()
{
    m_tasks.startLater([this](CancellationToken) { return refresh(true); });
}

bool ProviderReadinessStore::isFixedSince(ProviderSetupPrompt::Reason reason, const std::optional<QString> &accountId,
    const std::optional<QDateTime> &failedAt) const
{
    using Reason = ProviderSetupPrompt::Reason;
    // With no failure date or no account read yet, nothing can prove a fix.
    if (!failedAt || !m_usableAccountChecks)
        return false;
    switch (reason) {
    case Reason::noProvider:
        // No particular account failed, so any usable account checked later settles it.
        return std::any_of(m_usableAccountChecks->cbegin(), m_usableAccountChecks->cend(),
            [&failedAt](const QDateTime &checkedAt) { return checkedAt > *failedAt; });
    case Reason::modelIncompatible:
    case Reason::accountNotInWyrle:
    case Reason::accountNotInGrant:
        // A passing health check says nothing about a model mismatch or missing access, so these
        // are never reported as fixed here.
        return false;
    default:
        break;
    }
    if (!accountId)
        return false;
    // Keys are stored in lower case, hence the conversion. The check must be strictly later: for a
    // failure at 10:00, a check at 10:05 counts as a fix and one at exactly 10:00 does not.
    const auto check = m_usableAccountChecks->constFind(accountId->toLower());
    return check != m_usableAccountChecks->cend() && *check > *failedAt;
}

bool ProviderReadinessStore::isOmbryMoveSettled(const QDateTime &since) const
{
    // A later move replaces the stored time, so an equal time means that no newer move has landed.
    return m_ombryMovedAt && *m_ombryMovedAt == since && m_ombrySwitchesInFlight == 0;
}

void ProviderReadinessStore::restoreEvidence()
{
    if (!m_deps.defaults)
        return;
    const std::optional<QJsonDocument> stored = m_deps.defaults->json(readinessEvidenceKey(m_deps.accountId));
    if (!stored || !stored->isObject())
        return;
    const QJsonObject evidence = stored->object();
    const QJsonValue blocked = evidence.value(QLatin1String("blocked"));
    const QJsonValue observedAt = evidence.value(QLatin1String("observedAt"));
    // The block and its date are useful only together, so the record is ignored unless both have
    // the right type. A missing noChatAccount is tolerated and read as false.
    if (!blocked.isBool() || !observedAt.isDouble())
        return;
    const QJsonValue noChatAccount = evidence.value(QLatin1String("noChatAccount"));
    m_lastAgentSendEvidenceAt = readinessDateFromSeconds(observedAt.toDouble());
    setSetupFailureBlocksSends(blocked.toBool());
    // Assigned directly because setHasNoChatAccount would write back what was just read. That
    // makes the sync below necessary: with blocked false and noChatAccount true, the earlier sync
    // gave false, and only this one gives true.
    m_hasNoChatAccount = noChatAccount.isBool() && noChatAccount.toBool();
    syncAgentSendsBlocked();
}

// Returns false only for evidence older than the last. After a block at 10:00, a notice from 9:59
// is refused, the same one from 10:00 is accepted without a write, and an opposite one from 10:00
// replaces it.
bool ProviderReadinessStore::recordAgentSendEvidence(bool blocked, const QDateTime &at)
{
    if (at < m_lastAgentSendEvidenceAt)
        return false;
    // The same evidence again (a thread's replies loaded once more) leaves
    // nothing new to keep.
    if (at == m_lastAgentSendEvidenceAt && blocked == m_setupFailureBlocksSends)
        return true;
    m_lastAgentSendEvidenceAt = at;
    setSetupFailureBlocksSends(blocked);
    // Comes last because it saves the members as they stand, not the arguments.
    persistAgentSendEvidence();
    return true;
}

void ProviderReadinessStore::setSetupFailureBlocksSends(bool value)
{
    m_setupFailureBlocksSends = value;
    syncAgentSendsBlocked();
}

void ProviderReadinessStore::setHasNoChatAccount(bool value)
{
    // Stops an unchanged value from causing another write to user defaults.
    if (m_hasNoChatAccount == value)
        return;
    m_hasNoChatAccount = value;
    syncAgentSendsBlocked();
    // The evidence date is saved unchanged: learning about chat accounts does not make the setup
    // evidence any newer.
    persistAgentSendEvidence();
}

void ProviderReadinessStore::syncAgentSendsBlocked()
{
    // Either cause is enough, so clearing one keeps sends blocked while the other holds.
    const bool blocked = m_setupFailureBlocksSends || m_hasNoChatAccount;
    m_notifier.assign(m_agentSendsBlocked, blocked, Field::agentSendsBlocked);
}

void ProviderReadinessStore::persistAgentSendEvidence()
{
    if (!m_deps.defaults)
        return;
    // The names and types must match what restoreEvidence accepts, a bool and a number for the two
    // required values; otherwise the record is ignored at the next start.
    const QJsonObject evidence{
        {QStringLiteral("blocked"), m_setupFailureBlocksSends},
        {QStringLiteral("noChatAccount"), m_hasNoChatAccount},
        {QStringLiteral("observedAt"), readinessSecondsSince1970(m_lastAgentSendEvidenceAt)},
    };
    m_deps.defaults->setJson(readinessEvidenceKey(m_deps.accountId), QJsonDocument(evidence));
}

void ProviderReadinessStore::noteOmbryMoved(const std::optional<QString> &accountId)
{
    // Set before the date, because the id has no signal of its own: listeners read it when
    // ombryMovedAt changes and would otherwise see the previous account.
    m_ombryMovedToAccountId = accountId;
    setOmbryMovedAt(m_deps.clock.now());
}

void ProviderReadinessStore::ombrySwitchStarted()
{
    setOmbrySwitchesInFlight(m_ombrySwitchesInFlight + 1);
}

void ProviderReadinessStore::ombrySwitchEnded()
{
    // Held at zero so that an unmatched end cannot hide a later switch. At -1, the next start
    // would bring the count to 0, and isOmbryMoveSettled would treat the running switch as
    // finished.
    setOmbrySwitchesInFlight(std::max(0, m_ombrySwitchesInFlight - 1));
}

void ProviderReadinessStore::setCanAnswer(std::optional<bool> value)
{
    m_notifier.assign(m_canAnswer, value, Field::canAnswer);
}

void ProviderReadinessStore::setOmbryMovedAt(std::optional<QDateTime> value)
{
    m_notifier.assign(m_ombryMovedAt, std::move(value), Field::ombryMovedAt);
}

void ProviderReadinessStore::setOmbrySwitchesInFlight(int value)
{
    m_notifier.assign(m_ombrySwitchesInFlight, value, Field::ombrySwitchesInFlight);
}

// None means that no checks are known yet, and isFixedSince then answers false; an empty hash
// means that no account is usable.
void ProviderReadinessStore::setUsableAccountChecks(std::optional<QHash<QString, QDateTime>> value)
{
    m_notifier.assign(m_usableAccountChecks, std::move(value), Field::usableAccountChecks);
}

void ProviderReadinessStore::setAccountIds(std::optional<QSet<QString>> value)
{
    m_notifier.assign(m_accountIds, std::move(value), Field::accountIds);
}

void ProviderReadinessStore::setAzureSignInAccountIds(QSet<QString> value)
{
    m_notifier.assign(m_azureSignInAccountIds, std::move(value), Field::azureSignInAccountIds);
}

} // namespace quorell
