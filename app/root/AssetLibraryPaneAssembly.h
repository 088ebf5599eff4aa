#pragma once

#include "base/ref/OptionalRef.h"
#include "services/account/AccountHandle.h"
#include "ui/cards/AssetCardViews.h"
#include "ui/mobile/MobileChatsPageFactory.h"
#include "ui/shell/ShellPaneFactory.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QString>

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

class APIClient;
class APIDownloader;
class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AssetAvailabilityResolving;
class AssetCreationUploads;
class AssetLibraryLoading;
class AssetLibrarySortChoice;
class AssetLibraryView;
class AssetSearchIndex;
class BackendUser;
class Clipboard;
class Clock;
class NotificationBus;
class ThreadService;
class WorkspaceStore;
class WyrleSendApps;

// What a wyrle's asset library reaches in either layout; the root fills it.
struct AssetLibraryPaneServices
{
    AssetLibraryLoading &library;
    AssetCreationUploads &creationUploads;
    APIDownloader &downloader;
    AssetAvailabilityResolving &availability;
    AssetSearchIndex &searchIndex;
    WyrleSendApps &sendApps;
    APIClient &api;
    // The person's backend id in the content's session.
    const BackendUser &backendUser;
    WorkspaceStore &workspace;
    // The signed-in account's thread service; none while signed out.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    AppState &appState;
    // The account of the content the library is made in: its user, and
    // whether its session lasts still.
    AccountHandle account;
    AnalyticsService &analytics;
    NotificationBus &bus;
    AccessibilityAnnouncer &announcer;
    Clipboard &clipboard;
    Clock &clock;
    // The user's private temporary folder.
    QString temporaryFolder;
    // The sheets the page's requests present.
    AssetCardViews views;
    // The sort the account's libraries share.
    AssetLibrarySortChoice &sortChoice;
};

// The library page of one wyrle.
AssetLibraryView *makeAssetLibraryView(const AssetLibraryPaneServices &services, AssetLibraryPageModel::Inputs inputs,
    QWidget *parent);

// The desktop's assets tab: the library of the tab's wyrle, opening on the
// asset the shell asks for.
ShellPaneFactory::Make makeAssetLibraryPane(AssetLibraryPaneServices services);

// The narrow layout's assets destination, and an asset opened by its id:
// the library of the selected wyrle with the open asset held by the page
// that was pushed for it.
MobileChatsPageFactory::Make makeMobileAssetLibraryPage(AssetLibraryPaneServices services);

} // namespace quorell
