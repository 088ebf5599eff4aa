/*
 * Puts a share request behind a coordinator, a model and a dialog, each handed to the next.
 */
#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

#include "services/assets/sharing/AssetShareCoordinator.h"
#include "ui/assets/share/AssetShareSheet.h"
#include "viewmodels/assets/share/AssetShareSheetModel.h"

#include <memory>

namespace quorell {

QDialog *makeAssetShareSheet(const AssetShareSheetRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &, QWidget *parent)
{
    // Gets the asset and the requesting user's id at the start, and is moved into the model,
    // leaving this function no share in it. The library argument isn't needed for sharing.
    auto coordinator = std::make_shared<AssetShareCoordinator>(request.asset, request.firebaseUserID,
        AssetShareCoordinator::live(services.api, services.bus, services.clock));
    auto *model = new AssetShareSheetModel(request, std::move(coordinator),
        {.analytics = services.analytics, .announcer = services.announcer, .clipboard = services.clipboard});
    return new AssetShareSheet(model, makeAssetCardViews(services), parent);
}

} // namespace quorell
