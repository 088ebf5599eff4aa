/*
 * Combines the view model's asleep thread count with the provider ask resolved for the wyrle's id;
 * a count of 2 without an ask still gives a lead.
 */
#include "viewmodels/mobile/MobileChatsOverviewLead.h"

#include "viewmodels/mobile/MobileChatsRootModel.h"

namespace quorell {

std::optional<MobileChatsOverviewLead> mobileOverviewLead(const MobileChatsRootModel &root, const Wyrle &wyrle)
{
    MobileChatsOverviewLead lead{
        .asleepThreadCount = root.viewModel().asleepThreadCount(),
        .providerAsk = OverviewProviderAsk::resolve(root.viewModel().providerAccounts(), root.wyrleRoles(), wyrle.id),
    };
    if (lead.asleepThreadCount < 1 && !lead.providerAsk)
        return std::nullopt;
    return lead;
}

} // namespace quorell
