#pragma once

#include "base/ref/OptionalRef.h"
#include "ui/cards/AssetCardViews.h"

#include <functional>

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AssetThumbnailStore;
class Clipboard;
class Clock;
class CurrentAccount;
class EncryptionService;
class NotificationBus;
class ProviderReadinessStore;
class RoleService;
class SignedInAccount;
class ThreadService;
class UserDefaults;
class WorkspaceStore;

// What the asset views and the sheets they present reach; an account's
// session fills it, and its objects outlive every view made from it.
struct AssetSheetServices
{
    // The account's client.
    APIClient &api;
    // The agents the hand-off sheets offer: the signed-in account's, none
    // while signed out.
    const OptionalRef<RoleService> &roles;
    const SignedInAccount &signedIn;
    // Whose session the hand-off sheets' requests and results belong to.
    const CurrentAccount &currentAccount;
    AppState &appState;
    AnalyticsService &analytics;
    NotificationBus &bus;
    AccessibilityAnnouncer &announcer;
    // Where a share link is copied.
    Clipboard &clipboard;
    Clock &clock;
    UserDefaults &settings;
    // The signed-in account's workspace; none while signed out.
    const OptionalRef<WorkspaceStore> &workspace;
    AssetThumbnailStore &thumbnails;
    // The signed-in account's thread service; none while signed out.
    std::function<OptionalRef<ThreadService>()> accountThreads;
    // Whether an AI connection can carry an agent send: the signed-in
    // account's readiness, none while signed out.
    const OptionalRef<ProviderReadinessStore> &readiness;
    // The account key the cross-wyrle copy seals with.
    EncryptionService &encryption;
};

// The real thumbnail, badge and action button, and each request's sheet from
// its maker.
AssetCardViews makeAssetCardViews(const AssetSheetServices &services);

} // namespace quorell
