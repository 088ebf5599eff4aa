#include "viewmodels/proposals/SharedProposalCardModel.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "services/proposals/SharedProposalStore.h"

namespace quorell {

namespace {

bool sharedProposalCardIsClosed(const SharedProposal &card)
{
    switch (card.statusKind()) {
    case SharedProposalStatusKind::approved:
    case SharedProposalStatusKind::declined:
    case SharedProposalStatusKind::withdrawn:
        return true;
    default:
        return false;
    }
}

// A refresh nobody waits for; the store applies it only while it is current.
QCoro::Task<void> sharedProposalCardRefresh(SharedProposalStore &store, QString proposalId)
{
    co_await store.refreshCard(std::move(proposalId));
}

} // namespace

QCoro::Task<void> SharedProposalCardModel::watchProposal(CancellationToken token)
{
    const QPointer<SharedProposalCardModel> self(this);
    SharedProposalStore &store = m_deps.store;
    Clock &clock = m_deps.clock;
    const QString proposalId = m_proposalId;
    co_await guarded(self, store.refreshCard(proposalId, token));
    for (;;) {
        if (token.isCancelled())
            co_return;
        // A missing card keeps the loop going: it may still arrive.
        if (const std::optional<SharedProposal> held = card(); held && sharedProposalCardIsClosed(*held))
            co_return;
        co_await guarded(self, clock.sleep(pollInterval, token));
        // An action, a sheet or the alert holds the card as it is; the next
        // round asks again.
        if (!token.isCancelled() && isIdle())
            co_await guarded(self, store.refreshCard(proposalId, token));
    }
}

bool SharedProposalCardModel::isIdle() const
{
    return !m_isBusy && !m_sheet && !m_confirming;
}

void SharedProposalCardModel::refreshDetached()
{
    SharedProposalStore &store = m_deps.store;
    startTaskNow([&store, proposalId = m_proposalId](CancellationToken) {
        return sharedProposalCardRefresh(store, proposalId);
    });
}

void SharedProposalCardModel::applicationBecameActive()
{
    refreshDetached();
}

void SharedProposalCardModel::retryOpening()
{
    refreshDetached();
}

void SharedProposalCardModel::refreshOnThreadMessages(const QString &threadId)
{
    if (threadId.isEmpty())
        return;
    const std::optional<SharedProposal> held = card();
    if (held && held->threadId == threadId)
        refreshDetached();
}

} // namespace quorell
