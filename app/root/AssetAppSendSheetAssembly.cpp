/*
 * Builds the app-send sheet in two steps, first a model that can make its own send coordinator,
 * then the sheet over that model and the shared card views.
 */
#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

#include "services/assets/appsend/AssetAppSendCoordinator.h"
#include "ui/assets/send/AssetAppSendSheet.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"

namespace quorell {

// The unused library parameter keeps the signature in line with the other sheet makers.
QDialog *makeAssetAppSendSheet(const AssetAppSendSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &, QWidget *parent)
{
    auto *model = new AssetAppSendSheetModel(request,
        {
            .makeCoordinator =
                [&api = services.api, &bus = services.bus](const AssetAppSendSheetRequest &r) {
                    // Everything about the send comes from the request the model passes in, so the
                    // callback keeps no reference to the outer one.
                    return std::make_shared<AssetAppSendCoordinator>(r.asset, r.destination, r.binding, r.wyrleId,
                        r.firebaseUserID, AssetAppSendCoordinator::live(api, bus));
                },
            .analytics = services.analytics,
            .announcer = services.announcer,
        });
    return new AssetAppSendSheet(model, makeAssetCardViews(services), parent);
}

} // namespace quorell
