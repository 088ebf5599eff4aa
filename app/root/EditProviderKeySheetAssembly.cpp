#include "app/root/EditProviderKeySheetAssembly.h"

#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "ui/aiconnections/EditProviderKeySheet.h"

#include <memory>

namespace quorell {

MakeEditProviderKeySheet editProviderKeySheetMaker(RootPlatform &platform, RootSession &session)
{
    // Shared by every sheet the maker opens, and kept while a save of a
    // closed sheet still runs on them.
    auto manager = std::make_shared<ProviderKeyFormManager>(session.providerAccounts);
    auto localTransport = std::make_shared<HTTPLocalProviderProbeTransport>(platform.transport);
    return [&platform, &session, manager, localTransport](const ProviderAccount &account,
               std::function<void()> onComplete, QWidget *parent) -> QDialog * {
        return new EditProviderKeySheet(account, std::move(onComplete),
            {
                .manager = *manager,
                .analytics = platform.analytics,
                .setupAnalytics = platform.analytics,
                .clipboard = platform.clipboard,
                .announcer = platform.announcer,
                .clock = platform.clock,
                .status = {.accounts = session.providerAccounts, .localTransport = *localTransport,
                    .clock = platform.clock},
            },
            parent);
    };
}

} // namespace quorell
