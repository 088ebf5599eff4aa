#pragma once

#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

class QDialog;
class QWidget;

namespace quorell {

class APIClient;
class EncryptionService;
class SignedInAccount;
class UserDefaults;
class WorkspaceStore;

// What the copy sheet and its live coordinator reach; all of it outlives the
// sheet.
struct AssetCrossWyrleSheetServices
{
    APIClient &client;
    const SignedInAccount &signedIn;
    EncryptionService &encryption;
    UserDefaults &defaults;
    // Its wyrles decide which agents of a shared wyrle are offered.
    WorkspaceStore &workspace;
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
