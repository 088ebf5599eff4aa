#include "services/memory/MemoryProposalStore.h"

#include "api/client/APIClient.h"
#include "api/memory/MemoryAPI.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/NewestAccountLoad.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"

#include <algorithm>

namespace quorell {

MemoryProposalStore::Loader MemoryProposalStore::apiLoader(APIClient &client)
{
    return [&client](QString accountId) { return MemoryAPI::listPendingProposals(std::move(accountId), client); };
}

MemoryProposalStore::Reviewer MemoryProposalStore::apiReviewer(APIClient &client)
{
    return [&client](QString proposalId, bool approve, QString accountId) {
        return MemoryAPI::reviewProposal(std::move(proposalId), approve, std::move(accountId), client);
    };
}

MemoryProposalStore::ThreadLoader MemoryProposalStore::threadServiceLoader(ThreadService &threads)
{
    return [&threads](QString threadId, QString accountId) { return threads.fetchThread(std::move(threadId), std::move(accountId)); };
}

std::function<QList<Thread>()> MemoryProposalStore::listedThreadsOf(const WorkspaceStore &store)
{
    return [&store] { return workspaceListedThreads(store); };
}

std::function<QList<Wyrle>()> MemoryProposalStore::wyrlesOf(const WorkspaceStore &store)
{
    return [&store] { return store.wyrles(); };
}

MemoryProposalStore::MemoryProposalStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

QList<MemoryProposal> MemoryProposalStore::pendingProposals() const
{
    QList<MemoryProposal> pending;
    std::copy_if(m_proposals.cbegin(), m_proposals.cend(), std::back_inserter(pending),
        [](const MemoryProposal &proposal) { return proposal.isPending(); });
    return pending;
}

SourceLabels MemoryProposalStore::sourceLabels(const MemoryProposal &proposal) const
{
    const QList<Wyrle> wyrles = m_deps.wyrles();
    if (proposal.threadId) {
        std::optional<Thread> thread = firstThreadWithId(m_deps.listedThreads(), *proposal.threadId);
        if (!thread && m_fetchedThreads.contains(*proposal.threadId))
            thread = m_fetchedThreads.value(*proposal.threadId);
        if (thread && thread->title && !thread->title->isEmpty())
            return {.place = *thread->title, .detail = wyrleNameOrPlaceholder(wyrles, thread->wyrleId)};
    }

    const bool personal = proposal.wyrleId == MemoryProposal::personalWyrleId;
    QString detail;
    if (personal) {
        const auto defaultWyrle =
            std::find_if(wyrles.cbegin(), wyrles.cend(), [](const Wyrle &wyrle) { return wyrle.isDefault; });
        detail = defaultWyrle != wyrles.cend() ? defaultWyrle->name : QStringLiteral("Ombry");
    } else {
        detail = wyrleNameOrPlaceholder(wyrles, proposal.wyrleId);
    }

    QString place;
    if (!proposal.viaKey)
        place = personal ? QStringLiteral("About me") : QStringLiteral("Memory");
    else
        place = accessKeyDisplayName(proposal.viaKey->label);
    return {.place = place, .detail = detail};
}

bool MemoryProposalStore::isCurrentSession(qint64 session, const QString &accountId) const
{
    return m_session == session && m_deps.currentAccount() == accountId;
}

QCoro::Task<bool> MemoryProposalStore::refresh()
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    QCoro::Task<AccountLoad<QList<MemoryProposal>>> loading =
        loadNewestForAccount<QList<MemoryProposal>>(m_deps.currentAccount, m_deps.loader, m_generation, alive);
    AccountLoad<QList<MemoryProposal>> loaded = co_await std::move(loading);
    if (!loaded.current)
        co_return false;
    if (!loaded.value) {
        m_loadFailed = true;
        Q_EMIT changed();
        co_return false;
    }
    m_proposals = std::move(*loaded.value);
    QSet<QString> loadedIds;
    for (const MemoryProposal &proposal : m_proposals)
        loadedIds.insert(proposal.id);
    m_failedIds.intersect(loadedIds);
    m_loadFailed = false;
    Q_EMIT changed();

    co_await fetchMissingThreads(loaded.account);
    co_return !alive.expired() && m_generation == loaded.generation && m_deps.currentAccount() == loaded.account;
}

QCoro::Task<void> MemoryProposalStore::fetchMissingThreads(QString accountId)
{
    const qint64 session = m_session;
    QSet<QString> known;
    for (const Thread &thread : m_deps.listedThreads())
        known.insert(thread.id);
    QSet<QString> missing;
    for (const MemoryProposal &proposal : std::as_const(m_proposals)) {
        if (proposal.threadId && !known.contains(*proposal.threadId) && !m_fetchedThreads.contains(*proposal.threadId))
            missing.insert(*proposal.threadId);
    }
    QStringList ordered(missing.cbegin(), missing.cend());
    ordered.sort();

    const std::weak_ptr<const bool> alive = m_lifetime;
    for (const QString &threadId : std::as_const(ordered)) {
        std::optional<Thread> thread;
        try {
            thread = co_await m_deps.threadLoader(threadId, accountId);
        } catch (...) {
            // Skipped; asked for again after the next applied load.
        }
        if (alive.expired())
            co_return;
        if (!thread)
            continue;
        if (!isCurrentSession(session, accountId))
            co_return;
        m_fetchedThreads.insert(threadId, std::move(*thread));
        Q_EMIT changed();
    }
}

QCoro::Task<bool> MemoryProposalStore::review(QString proposalId, bool approve, std::optional<FeatureAttempt> attempt)
{
    const std::optional<QString> account = m_deps.currentAccount();
    const bool pending = std::any_of(m_proposals.cbegin(), m_proposals.cend(),
        [&](const MemoryProposal &proposal) { return proposal.id == proposalId && proposal.isPending(); });
    if (!account || m_answeringIds.contains(proposalId) || !pending) {
        if (attempt)
            m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        co_return false;
    }

    const qint64 session = m_session;
    m_answeringIds.insert(proposalId);
    m_failedIds.remove(proposalId);
    Q_EMIT changed();

    const std::weak_ptr<const bool> alive = m_lifetime;
    std::optional<MemoryProposal> reviewed;
    try {
        reviewed = co_await m_deps.reviewer(proposalId, approve, *account);
    } catch (...) {
        // Settled below by reloading: the proposal may be gone or stale.
    }
    if (alive.expired() || !isCurrentSession(session, *account))
        co_return false;

    if (reviewed) {
        m_answeringIds.remove(proposalId);
        // A load started before the answer may still list it as pending.
        ++m_generation;
        const auto entry = std::find_if(m_proposals.begin(), m_proposals.end(),
            [&](const MemoryProposal &proposal) { return proposal.id == proposalId; });
        if (entry != m_proposals.end())
            *entry = std::move(*reviewed);
        Q_EMIT changed();
        m_deps.announcer.announce(approve ? QStringLiteral("Approved") : QStringLiteral("Denied"));
        co_return true;
    }

    m_failedIds.insert(proposalId);
    Q_EMIT changed();
    co_await refresh();
    if (alive.expired() || !isCurrentSession(session, *account))
        co_return false;
    m_answeringIds.remove(proposalId);
    const auto stillPending = std::find_if(m_proposals.cbegin(), m_proposals.cend(),
        [&](const MemoryProposal &proposal) { return proposal.id == proposalId && proposal.isPending(); });
    QString announcement;
    if (stillPending == m_proposals.cend()) {
        announcement = QStringLiteral("No longer waiting");
    } else if (approve && stillPending->stale == true) {
        m_failedIds.remove(proposalId);
        announcement = QStringLiteral("This change can no longer be approved");
    } else {
        announcement = QStringLiteral("Couldn't confirm your answer. Try again.");
    }
    Q_EMIT changed();
    m_deps.announcer.announce(announcement);
    co_return false;
}

void MemoryProposalStore::reset()
{
    ++m_generation;
    ++m_session;
    m_proposals.clear();
    m_answeringIds.clear();
    m_failedIds.clear();
    m_loadFailed = false;
    m_fetchedThreads.clear();
    Q_EMIT changed();
}

} // namespace quorell
