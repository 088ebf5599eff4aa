#pragma once

#include "services/assets/crosswyrle/AssetCrossWyrleCoordinatorFactory.h"
#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

class QDialog;
class QWidget;

namespace quorell {

// What the copy sheet reaches beyond itself; all of it outlives the sheet.
struct AssetCrossWyrleSheetServices
{
    AssetCrossWyrleLiveServices live;
    AnalyticsService &analytics;
    AppState &appState;
    AccessibilityAnnouncer &announcer;
    ProviderReadinessStore &providerReadiness;
};

// The sheet of a request in mode anotherWyrle, its coordinator made over the
// live dependencies when it is first shown; sourceSummary is taken over.
QDialog *makeAssetCrossWyrleSheet(const AssetHandoffSheetRequest &request, QWidget *sourceSummary,
    const AssetCrossWyrleSheetServices &services, AssetCrossWyrleSheetModel::OnCompleted onCompleted,
    QWidget *parent);

} // namespace quorell
