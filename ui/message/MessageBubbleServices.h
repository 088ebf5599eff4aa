#pragma once

#include "base/ref/OptionalRef.h"
#include "ui/assets/handoff/FanoutDispatchTimelineRow.h"
#include "ui/cards/PullRequestChecksRow.h"
#include "ui/composer/ProviderSetupCard.h"
#include "ui/message/LinkPreviewCard.h"
#include "ui/message/MessageMedia.h"
#include "viewmodels/message/MessageLinks.h"
#include "ui/message/ThreadLinkCards.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class BackendUser;
class Clipboard;
struct AssetCardServices;
class LinkPreviewLoader;
class NotificationBus;

// What the signed-in account's message bubbles reach beyond themselves:
// link previews, attachment bytes, linked threads, the clipboard, analytics
// and the thread refreshes of task creation; and what the timeline's
// artifact cards ask their pull request checks through. Made once per
// account by the root and handed down to every bubble and card of the
// timeline; the objects it refers to outlive them.
struct MessageBubbleServices
{
    // Where a bubble's link task finds links and its own message's preview.
    MessageLinkSource links;
    // What a link prompt loads through when the reader asks.
    LinkPreviewLoader &linkPreviews;
    // Opens a preview card's link outside the app.
    LinkOpener openWebLink;
    MessageMedia media;
    // The account's client and the clock of the checks' polling.
    PullRequestChecksRow::Services pullRequestChecks;
    ThreadLinkCardsContext threadLinks;
    Clipboard &clipboard;
    AnalyticsService &analytics;
    NotificationBus &bus;
    // ThreadService::requestThreadListRefresh of the account.
    std::function<void(std::optional<QString> wyrleId, std::optional<QString> threadId)> requestThreadListRefresh;
    // The person's backend id in the account's session; none until the user
    // record is in.
    const BackendUser &backendUser;
    // What the same timeline's asset cards reach.
    const AssetCardServices &assetCards;
    // The provider readiness a failed reply's setup card reads.
    ProviderSetupCard::Services providerSetup;
    // What a fan-out card opens its status sheet with; none offers no sheet.
    FanoutDispatchTimelineRow::StatusSheets fanoutStatusSheets{};
};

} // namespace quorell
