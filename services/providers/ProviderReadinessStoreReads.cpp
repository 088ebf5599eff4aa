// How account reads reach the readiness store: its own refreshes, reads
// offered from elsewhere, and the order between them.

#include "services/providers/ProviderReadinessStore.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "models/workspace/ProviderAccount.h"

#include <algorithm>
#include <variant>

namespace quorell {

namespace {

// An Azure OpenAI account that signs in through Microsoft Entra; both texts
// compared exactly.
bool readsIsEntraSignIn(const ProviderAccount &account)
{
    // The null check on accountConfig must come first, because the lookup below dereferences it.
    if (account.provider != QLatin1String("azure_openai") || !account.accountConfig)
        return false;
    const auto mode = account.accountConfig->constFind(QStringLiteral("auth_mode"));
    if (mode == account.accountConfig->cend())
        return false;
    // The config value is a variant, so an auth_mode that holds something other than text counts
    // as no Entra sign-in.
    const auto *text = std::get_if<QString>(&mode->value);
    return text && *text == QLatin1String("entra");
}

bool readsHasChatScope(const QList<ProviderAccount> &accounts)
{
    return std::any_of(accounts.cbegin(), accounts.cend(), [](const ProviderAccount &a) { return a.hasChatScope(); });
}

} // namespace

// Each call takes a new generation number, and only the newest one may replace the account state
// when its read returns. With A at 5 and B at 6, A resumes, finds 6 and applies no accounts.
QCoro::Task<void> ProviderReadinessStore::refresh(bool force)
{
    if (force)
        m_needsFreshAccounts = true;
    // Copied before the await, because another forced read may clear the flag meanwhile. The flag
    // outlives a failed read, so the next refresh is forced even when called with force false.
    const bool forced = m_needsFreshAccounts;
    const quint64 generation = m_refreshGeneration + 1;
    m_refreshGeneration = generation;
    const QDateTime requestedAt = m_deps.clock.now();
    if (forced)
        m_forcedReadsInFlight.append(requestedAt);

    QCoro::Task<AccountRead> loading = m_deps.loadAccounts(forced);
    // A failing read changes nothing and is not reported.
    const std::optional<AccountRead> loaded = (co_await guarded(this, settled(std::move(loading)))).value;
    if (!loaded) {
        // A failed forced read must still leave the in-flight list, or a read held back for it
        // would keep waiting.
        if (forced)
            finishForcedRead(requestedAt);
        co_return;
    }

    const AccountRead &read = *loaded;
    const bool current = m_refreshGeneration == generation;
    if (current) {
        applyAccounts(read.accounts, true);
        if (!forced) {
            // An unforced read counts from its fetchedAt, not from now, and max keeps the mark
            // from moving back.
            m_newestAccountReadAt = std::max(m_newestAccountReadAt, read.fetchedAt);
            co_return;
        }
    }
    if (!forced)
        co_return;
    // A forced read that was overtaken still settles the chat evidence, though its accounts were
    // not applied above.
    settleForcedRead(read.accounts, requestedAt, current);
    // Must follow the settling: a held read from 10:01 is then measured against a current forced
    // read from 10:02 and dropped. Had the forced read failed, the held one would get its turn.
    finishForcedRead(requestedAt);
}

void ProviderReadinessStore::offerAccountRead(const QDateTime &requestedAt, bool isComplete, ApplyRead apply)
{
    if (requestedAt < m_newestAccountReadAt)
        return;
    if (!isComplete && requestedAt < m_newestPartialReadAt)
        return;
    // A read requested before the latest forced one waits for it; an equal or later request goes
    // on at once.
    if (!m_forcedReadsInFlight.isEmpty()
        && requestedAt < *std::max_element(m_forcedReadsInFlight.cbegin(), m_forcedReadsInFlight.cend())) {
        // One read is held at a time. A complete read beats a partial one whatever their times;
        // between two of the same kind the later request wins, and a tie goes to the newcomer.
        const bool replaces = !m_heldRead
            || (m_heldRead->isComplete != isComplete ? isComplete : !(requestedAt < m_heldRead->requestedAt));
        if (replaces)
            m_heldRead = HeldRead{.requestedAt = requestedAt, .isComplete = isComplete, .apply = std::move(apply)};
        return;
    }
    // Overtakes the refreshes in flight, so their older lists cannot replace this one. A partial
    // read leaves them current, since they know more.
    if (isComplete)
        ++m_refreshGeneration;
    apply(*this);
}

void ProviderReadinessStore::finishForcedRead(const QDateTime &requestedAt)
{
    // Removes a single entry, so two forced reads requested at the same instant each take out
    // their own.
    m_forcedReadsInFlight.removeOne(requestedAt);
    if (!m_heldRead)
        return;
    // Moved out and cleared before the new offer, which may hold the read again if another forced
    // read is still running.
    HeldRead held = std::move(*m_heldRead);
    m_heldRead.reset();
    offerAccountRead(held.requestedAt, held.isComplete, std::move(held.apply));
}

void ProviderReadinessStore::settleForcedRead(const QList<ProviderAccount> &accounts, const QDateTime &requestedAt,
    bool isCurrent)
{
    // A newer read already counts. Returning here leaves m_needsFreshAccounts set, so the next
    // refresh is forced again.
    if (requestedAt < m_newestAccountReadAt)
        return;
    if (isCurrent)
        m_newestAccountReadAt = requestedAt;
    m_needsFreshAccounts = false;
    setHasNoChatAccount(!readsHasChatScope(accounts));
    const bool canChat = hasChatReadyAccount(accounts);
    // Without a chat-ready account there is something to record only if sends are already blocked;
    // a ready account is recorded either way.
    if (!m_setupFailureBlocksSends && !canChat)
        return;
    // The max keeps the new evidence from being dated before the last, even if the clock was set
    // back.
    recordAgentSendEvidence(!canChat, std::max(m_lastAgentSendEvidenceAt, m_deps.clock.now()));
}

void ProviderReadinessStore::applyAccounts(const QList<ProviderAccount> &accounts, bool isComplete)
{
    QHash<QString, QDateTime> checks;
    QSet<QString> ids;
    QSet<QString> entra;
    for (const ProviderAccount &account : accounts) {
        // Ids are compared in lower case, so "AB" and "ab" share one entry, and the later health
        // check of the two is kept.
        const QString id = account.id.toLower();
        ids.insert(id);
        if (readsIsEntraSignIn(account))
            entra.insert(id);
        if (account.status == QLatin1String("healthy") && account.isReadyForChat() && account.lastHealthCheckAt) {
            const auto existing = checks.constFind(id);
            if (existing == checks.cend() || *existing < *account.lastHealthCheckAt)
                checks.insert(id, *account.lastHealthCheckAt);
        }
    }

    if (isComplete) {
        setAzureSignInAccountIds(entra);
        setCanAnswer(hasAccountThatCanAnswer(accounts));
        setUsableAccountChecks(checks);
        setAccountIds(ids);
        setHasNoChatAccount(!readsHasChatScope(accounts));
        return;
    }

    // A partial read holds only some accounts: it adds what it saw and never
    // takes away what it could not see.
    setAzureSignInAccountIds(QSet<QString>(m_azureSignInAccountIds).subtract(ids).unite(entra));
    if (hasAccountThatCanAnswer(accounts))
        setCanAnswer(true);
    if (readsHasChatScope(accounts))
        setHasNoChatAccount(false);
    QHash<QString, QDateTime> merged = m_usableAccountChecks.value_or(QHash<QString, QDateTime>());
    // Every account seen loses its old check first, so one that is no longer healthy does not keep
    // it. From checks for a and b, a partial read with a unhealthy and c healthy leaves b and c.
    for (const QString &id : std::as_const(ids))
        merged.remove(id);
    merged.insert(checks);
    setUsableAccountChecks(merged);
    // While no complete set of ids is known it stays unset, because a partial list must not pass
    // for the whole.
    if (m_accountIds)
        setAccountIds(QSet<QString>(*m_accountIds).unite(ids));
}

void ProviderReadinessStore::applyBootstrap(const QList<ChatMessage> &messages, const QList<ProviderAccount> &accounts,
    bool isComplete, const QDateTime &at)
{
    if (const std::optional<QDateTime> blockedAt = latestSetupRequiredReplyDate(messages))
        recordAgentSendEvidence(true, *blockedAt);
    applyAccounts(accounts, isComplete);
    // Plain assignments: offerAccountRead's checks are what keep older reads from moving these
    // times back.
    if (isComplete)
        m_newestAccountReadAt = at;
    else
        m_newestPartialReadAt = at;
    if (hasChatReadyAccount(accounts))
        recordAgentSendEvidence(false, at);
}

} // namespace quorell
