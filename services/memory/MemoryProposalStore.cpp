/*
 * Loads one account's memory proposals, sends the user's answers to them and works out the labels
 * that say where a proposal comes from. A refresh applies the list first and fetches the threads
 * it lacks afterwards, so proposals can show before their labels are complete. A review marks its
 * id as in flight, sends the answer, then either puts the server's copy into the list or reloads
 * to learn what became of the proposal. Backend work is awaited through guarded with the session's
 * handle, so the code after it runs only while that session lives.
 */
#include "services/memory/MemoryProposalStore.h"

#include "api/client/APIClient.h"
#include "api/memory/MemoryAPI.h"
#include "base/async/GuardedAwait.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/AccountSession.h"
#include "services/account/GuardedByAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadService.h"

#include <algorithm>

namespace quorell {

MemoryProposalStore::Loader MemoryProposalStore::apiLoader(APIClient &client)
{
    // Holds client by reference, so the client must outlive every copy of the loader.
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
    return [&threads](QString threadId, QString accountId) {
        return threads.fetchThread(std::move(threadId), std::move(accountId));
    };
}

// The list is built from m_deps, which must therefore stay declared before m_list. The callback
// uses m_notifier, declared last, so it must not run before construction has ended.
MemoryProposalStore::MemoryProposalStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_list(m_deps.session.userId(), m_deps.loader, [this] { m_notifier.notify(Field::list); })
{
}

QList<MemoryProposal> MemoryProposalStore::pendingProposals() const
{
    QList<MemoryProposal> pending;
    const QList<MemoryProposal> &proposals = m_list.items();
    std::copy_if(proposals.cbegin(), proposals.cend(), std::back_inserter(pending),
        [](const MemoryProposal &proposal) { return proposal.isPending(); });
    return pending;
}

SourceLabels MemoryProposalStore::sourceLabels(const MemoryProposal &proposal) const
{
    const QList<Wyrle> wyrles = m_deps.wyrles();
    if (proposal.threadId) {
        // The workspace's listing wins over a fetched copy: a thread is fetched only once, so the
        // title kept here may be out of date.
        std::optional<Thread> thread = m_deps.listedThread(*proposal.threadId);
        if (!thread && m_fetchedThreads.contains(*proposal.threadId))
            thread = m_fetchedThreads.value(*proposal.threadId);
        if (thread && thread->title && !thread->title->isEmpty())
            return {.place = *thread->title, .detail = wyrleNameOrPlaceholder(wyrles, thread->wyrleId)};
    }

    // Reached without a thread, with one not known yet, or with one whose title is missing or
    // empty; the labels then rest on the proposal alone.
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
    // A key changes the place but not the detail: with a default wyrle named "Home", a personal
    // proposal reads "About me" and "Home", and one made via a key reads the key's display name
    // and "Home".
    if (!proposal.viaKey)
        place = personal ? QStringLiteral("About me") : QStringLiteral("Memory");
    else
        place = accessKeyDisplayName(proposal.viaKey->label);
    return {.place = place, .detail = detail};
}

QCoro::Task<bool> MemoryProposalStore::refresh()
{
    // Ends with Cancelled once the session is gone: the store went with it.
    const AccountHandle account = m_deps.session.handle();
    // Set when the list is applied and compared again after the thread fetches. If it was 4 then
    // and a newer change has made it 5 meanwhile, the result is false although this list was
    // applied.
    qint64 generation = 0;
    QCoro::Task<bool> loading = m_list.refresh([&](QList<MemoryProposal> proposals) {
        generation = m_list.generation();
        m_list.items() = std::move(proposals);
        return pendingAnswerIds(m_list.items());
    });
    if (!co_await guarded(account, std::move(loading)))
        co_return false;

    co_await guarded(account, fetchMissingThreads());
    co_return m_list.generation() == generation;
}

QCoro::Task<void> MemoryProposalStore::fetchMissingThreads()
{
    const AccountHandle account = m_deps.session.handle();
    // A set, as several proposals can come from one thread: three from the same thread cost one
    // fetch.
    QSet<QString> missing;
    for (const MemoryProposal &proposal : m_list.items()) {
        if (proposal.threadId && !m_fetchedThreads.contains(*proposal.threadId)
            && !m_deps.listedThread(*proposal.threadId))
            missing.insert(*proposal.threadId);
    }
    QStringList ordered(missing.cbegin(), missing.cend());
    // QSet has no stable order, so sorting keeps the order of the fetches the same from run to
    // run.
    ordered.sort();

    for (const QString &threadId : std::as_const(ordered)) {
        // A thread that fails to load is skipped; asked for again after the next applied load.
        // Made before the co_await, as a task in a loop must be for GCC 12
        // (docs/architecture.md, the toolchain's traps).
        QCoro::Task<Settled<Thread>> loading =
            guarded(account, settled([&] { return m_deps.threadLoader(threadId, account.accountId()); }));
        std::optional<Thread> thread = (co_await std::move(loading)).value;
        if (!thread)
            continue;
        m_fetchedThreads.insert(threadId, std::move(*thread));
        // Told after each thread, so a label can improve without waiting for the remaining
        // fetches.
        m_notifier.notify(Field::fetchedThreads);
    }
}

QCoro::Task<bool> MemoryProposalStore::review(QString proposalId, bool approve, std::optional<FeatureAttempt> attempt)
{
    const QList<MemoryProposal> &proposals = m_list.items();
    const bool pending = std::any_of(proposals.cbegin(), proposals.cend(),
        [&](const MemoryProposal &proposal) { return proposal.id == proposalId && proposal.isPending(); });
    // Turns away a second answer to the same proposal, and an id that is unknown or no longer
    // pending.
    if (m_list.answeringIds().contains(proposalId) || !pending) {
        if (attempt)
            m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::notReady);
        co_return false;
    }

    const AccountHandle account = m_deps.session.handle();
    // Must come before the co_await: another review of this id can start during it, and the check
    // above relies on answeringIds to refuse it.
    m_list.answerStarted(proposalId);

    // A failed review is settled below by reloading: the proposal may be gone or stale.
    std::optional<MemoryProposal> reviewed =
        (co_await guarded(account, settled(m_deps.reviewer(proposalId, approve, account.accountId())))).value;

    if (reviewed) {
        // Moves the load generation, so a load begun before the answer cannot put the unanswered
        // copy back.
        m_list.answerApplied(proposalId);
        QList<MemoryProposal> &listed = m_list.items();
        // Looked up afresh, since a reload may have replaced the list during the await. An entry
        // that is gone still counts as a success, for the server took the answer.
        const auto entry = std::find_if(listed.begin(), listed.end(),
            [&](const MemoryProposal &proposal) { return proposal.id == proposalId; });
        if (entry != listed.end())
            *entry = std::move(*reviewed);
        m_notifier.notify(Field::list);
        m_deps.announcer.announce(approve ? QStringLiteral("Approved") : QStringLiteral("Denied"));
        co_return true;
    }

    m_list.answerFailed(proposalId);
    // The result is not needed: a reload that fails keeps the last list, where the proposal still
    // counts as pending, so the user is asked to try again.
    co_await refresh();
    m_list.answerEnded(proposalId);
    const QList<MemoryProposal> &reloaded = m_list.items();
    const auto stillPending = std::find_if(reloaded.cbegin(), reloaded.cend(),
        [&](const MemoryProposal &proposal) { return proposal.id == proposalId && proposal.isPending(); });
    QString announcement;
    if (stillPending == reloaded.cend()) {
        announcement = QStringLiteral("No longer waiting");
    } else if (approve && stillPending->stale == true) {
        // Approving again cannot help here, so the failure mark goes. A failed rejection of a
        // stale proposal takes the last branch instead and keeps its mark.
        m_list.forgetFailure(proposalId);
        announcement = QStringLiteral("This change can no longer be approved");
    } else {
        announcement = QStringLiteral("Couldn't confirm your answer. Try again.");
    }
    m_notifier.notify(Field::list);
    m_deps.announcer.announce(announcement);
    co_return false;
}

} // namespace quorell
