#pragma once

#include "services/account/AccountHandle.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/AssetProposalOperations.h"
#include "viewmodels/assets/AssetDiscussionModel.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AssetAvailabilityResolving;
class AssetLibraryLoading;
class Clipboard;
class NotificationBus;
class WyrleSendApps;
struct Asset;
struct Wyrle;

// What the timeline's asset cards and rows reach beyond themselves. Made by
// each account's session; the objects it refers to outlive the cards.
struct AssetCardServices
{
    // One asset from the backend (the asset endpoint, with the account key).
    AssetDiscussionModel::FetchAsset fetchAsset;
    AssetAvailabilityResolving &availability;
    AssetLibraryLoading &library;
    WyrleSendApps &sendApps;
    AnalyticsService &analytics;
    Clipboard &clipboard;
    // Where asset proposal changes are posted.
    NotificationBus &bus;
    AccessibilityAnnouncer &announcer;
    // The signed-in person's backend id.
    std::function<std::optional<QString>()> currentUserId;
    // The session the cards were made in: what they ask and send goes for
    // its user, and only while it lasts.
    AccountHandle account;
    // The workspace store's wyrles, read while drawing.
    std::function<QList<Wyrle>()> wyrles;
    AssetCardViews views;
    // The proposal cards' calls and notices.
    AssetProposalOperations proposals{};
};

} // namespace quorell
