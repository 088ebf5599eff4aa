/*
 * Gathers what the overview needs from the chats root and its view model, and decides whether
 * there is a lead to show above it. Both functions only read the root.
 */
#include "viewmodels/mobile/MobileChatsOverviewInputs.h"

#include "viewmodels/mobile/MobileChatsRootModel.h"

namespace quorell {

WyrleOverviewModel::Inputs mobileOverviewInputs(const MobileChatsRootModel &root, const Wyrle &wyrle)
{
    MobileChatsViewModel &chats = root.viewModel();
    WyrleOverviewModel::Inputs inputs;
    inputs.wyrle = wyrle;
    inputs.threads = chats.threads();
    inputs.roles = root.wyrleRoles();
    inputs.isLoadingRoles = root.isLoadingWyrleRoles();
    inputs.lastVisit = chats.previousWyrleVisit();
    inputs.isLoadingThreads = chats.isLoading();
    inputs.threadsLoadFailed = chats.threadsLoadFailed();
    // The matcher and the search snapshot are set together; without a matcher both keep their
    // defaults.
    if (std::optional<std::function<bool(const Thread &)>> matcher = chats.threadSearchMatcher()) {
        inputs.matchesSearch = std::move(*matcher);
        inputs.search = chats.threadSearch().snapshot();
    }
    inputs.archivedThreads = chats.archivedThreads();
    return inputs;
}

std::optional<MobileChatsOverviewLead> mobileOverviewLead(const MobileChatsRootModel &root, const Wyrle &wyrle)
{
    MobileChatsOverviewLead lead{
        .asleepThreadCount = root.asleepThreadCount(),
        .providerAsk = OverviewProviderAsk::resolve(root.viewModel().providerAccounts(), root.wyrleRoles(), wyrle.id),
    };
    // One reason is enough: a count of 0 with a provider ask still gives a lead.
    if (lead.asleepThreadCount < 1 && !lead.providerAsk)
        return std::nullopt;
    return lead;
}

} // namespace quorell
