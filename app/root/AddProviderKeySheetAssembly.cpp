#include "app/root/AddProviderKeySheetAssembly.h"

#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "ui/aiconnections/AddProviderKeySheet.h"

#include <memory>

namespace quorell {

MakeAddProviderKeySheet addProviderKeySheetMaker(RootPlatform &platform, RootSession &session)
{
    auto manager = std::make_shared<ProviderKeyFormManager>(session.providerAccounts);
    return [&platform, &session, manager](AddProviderKeySheetArguments arguments, QWidget *parent) -> QWidget * {
        return new AddProviderKeySheet(std::move(arguments),
            {.formManager = *manager,
                .analytics = platform.analytics,
                .setupAnalytics = platform.analytics,
                .fileAccess = session.fileAccess,
                .announcer = platform.announcer},
            parent);
    };
}

} // namespace quorell
