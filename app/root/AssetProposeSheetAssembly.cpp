#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetProposalOperationsLive.h"
#include "app/root/AssetSheetMakers.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/CurrentAccount.h"
#include "ui/assets/AssetProposeSheet.h"
#include "viewmodels/assets/AssetProposeSheetModel.h"

namespace quorell {

QDialog *makeAssetProposeSheet(const AssetProposeSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &, QWidget *parent)
{
    auto *sheet = new AssetProposeSheet(
        new AssetProposeSheetModel(request,
            {
                .operations = liveAssetProposalOperations(services.api, services.bus, services.accountThreads),
                .analytics = services.analytics,
                // Asked for from a card or library of the
                // session signed in now.
                .account = services.currentAccount.handle(),
                // The sheet can't close while it has news to tell.
                .announce = [&announcer = services.announcer](const QString &text) { announcer.announce(text); },
            }),
        parent);
    return sheet;
}

} // namespace quorell
