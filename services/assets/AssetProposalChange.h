#pragma once

#include "base/ref/OptionalRef.h"

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

class NotificationBus;
class ThreadService;
struct AssetProposal;

// The line a failed proposal action shows: the server's own message for a
// 4xx answer that carries one, else "That didn't go through. Try again.".
QString assetProposalActionErrorText(const std::exception_ptr &error);

// Tells the screens that a proposal was created or changed: its thread's
// messages are refreshed (while someone is signed in), its wyrle's asset
// libraries reload, and AssetProposalDidChange names its current asset, then
// extraAssetId (the asset a new version replaced).
void postAssetProposalDidChange(OptionalRef<ThreadService> threads, NotificationBus &bus, const AssetProposal &proposal,
    const std::optional<QString> &extraAssetId = std::nullopt);

// Tells the screens that an asset's proposal went away: the thread's messages
// are refreshed when a thread is named, the wyrle's asset libraries reload
// when a wyrle is named, and AssetProposalDidChange names the asset.
void postAssetProposalDeleted(OptionalRef<ThreadService> threads, NotificationBus &bus,
    const std::optional<QString> &threadId, const std::optional<QString> &wyrleId, const QString &assetId);

} // namespace quorell
