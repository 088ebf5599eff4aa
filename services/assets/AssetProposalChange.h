#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

class NotificationBus;
class ThreadService;

// The line a failed proposal change shows: the server's own message for a
// 4xx answer that carries one, else "That didn't go through. Try again.".
QString proposalErrorText(const std::exception_ptr &error);

// Tells the screens that an asset's proposal changed: the thread's messages
// are refreshed when a thread is named, the wyrle's asset libraries reload
// when a wyrle is named, and AssetProposalDidChange names the asset.
void announceAssetProposalChange(ThreadService &threads, NotificationBus &bus, const std::optional<QString> &threadId,
    const std::optional<QString> &wyrleId, const QString &assetId);

} // namespace quorell
