#include "app/root/AssetCrossWyrleSheetAssembly.h"

#include "ui/assets/handoff/AssetCrossWyrleHandoffSheet.h"

namespace quorell {

QDialog *makeAssetCrossWyrleSheet(const AssetHandoffSheetRequest &request, QWidget *sourceSummary,
    const AssetCrossWyrleSheetServices &services, AssetCrossWyrleSheetModel::OnCompleted onCompleted,
    QWidget *parent)
{
    AppState &appState = services.appState;
    return new AssetCrossWyrleHandoffSheet(request, sourceSummary,
        AssetCrossWyrleSheetModel::Services{
            .makeCoordinator = [live = services.live] { return makeCoordinator(live); },
            .analytics = services.analytics,
            .beginNavigation = [&appState] { return appState.beginNotificationNavigation(); },
            .announcer = services.announcer,
            .providerReadiness = services.providerReadiness,
        },
        std::move(onCompleted), parent);
}

} // namespace quorell
