/*
 * Gives out a function that opens the edit sheet for a saved AI connection, with one form manager
 * behind all the sheets it makes.
 */
#include "app/root/EditProviderKeySheetAssembly.h"

#include "app/root/RootObjects.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "ui/aiconnections/EditProviderKeySheet.h"

#include <memory>

namespace quorell {

MakeEditProviderKeySheet editProviderKeySheetMaker(RootObjects &root)
{
    // Shared by every sheet the maker opens, and kept while a save of a
    // closed sheet still runs on it.
    auto manager = std::make_shared<ProviderKeyFormManager>(root.session.accountProviderAccounts);
    // The captured pointer keeps the manager alive as long as this function or a copy of it
    // exists. The root is held by reference and has to outlive them; its services are picked up
    // when a sheet is made.
    return [&root, manager](const ProviderAccount &account, std::function<void()> onComplete,
               QWidget *parent) -> QDialog * {
        RootPlatform &platform = root.platform;
        return new EditProviderKeySheet(account, std::move(onComplete),
            {
                .manager = *manager,
                .analytics = platform.analytics,
                .setupAnalytics = platform.analytics,
                .clipboard = platform.clipboard,
                .announcer = platform.announcer,
                .clock = platform.clock,
                .status = {.accounts = root.session.providerAccounts,
                    .localTransport = root.agents.localProviderProbes,
                    .clock = platform.clock},
            },
            parent);
    };
}

} // namespace quorell
