/*
 * Joins a deck export request to the model that fetches and renders its assets, and that model to
 * the dialog, which gets the question of where to save as a function.
 */
#include "app/root/AssetCardViewsAssembly.h"
#include "app/root/AssetSheetMakers.h"

#include "api/assets/AssetsAPI.h"
#include "ui/assets/deckexport/AssetDeckExportSheet.h"
#include "viewmodels/assets/deckexport/AssetDeckExportSheetModel.h"

namespace quorell {

QDialog *makeAssetDeckExportSheet(const AssetDeckExportRequest &request, const AssetSheetServices &services,
    AssetLibraryLoading &library, QWidget *parent)
{
    auto *model = new AssetDeckExportSheetModel(request,
        {
            .library = library,
            .fetchAsset =
                [&api = services.api](QString assetId, CancellationToken token) {
                    // May run long after this maker has returned, so it holds the client alone,
                    // which must outlive the model.
                    return AssetsAPI::fetchAsset(std::move(assetId), api, std::move(token));
                },
            .analytics = services.analytics,
            .announcer = services.announcer,
            .render = deckExportData,
        });
    return new AssetDeckExportSheet(model, makeAssetCardViews(services), askWhereToSaveDeck, parent);
}

} // namespace quorell
