#include "viewmodels/proposals/ProposalThreadOpening.h"

#include "services/appstate/AppState.h"

namespace quorell {

QCoro::Task<bool> openProposalThread(AppState &appState, SharedProposal proposal)
{
    if (!proposal.threadId)
        co_return false;
    const std::optional<QString> wyrleId = proposal.wyrleId;
    QCoro::Task<bool> opening =
        appState.openThreadById(*proposal.threadId, wyrleId, AnalyticsEntryPoint::inlineContent);
    co_return co_await std::move(opening);
}

} // namespace quorell
