/*
 * Turns a failed proposal action into a line to show, and announces that a proposal changed or
 * went away. Both announcing functions keep the same order: thread messages first, then the
 * wyrle's asset libraries, then AssetProposalDidChange on the bus. They hold no state, so each
 * call stands alone.
 */
#include "services/assets/AssetProposalChange.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"
#include "base/notify/NotificationBus.h"
#include "models/assets/AssetProposal.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/assets/AssetProposalDidChange.h"
#include "services/threads/ThreadService.h"

namespace quorell {

QString assetProposalActionErrorText(const std::exception_ptr &error)
{
    const std::optional<QString> serverMessage = readError<std::optional<QString>>(
        error,
        [](const Error &e) -> std::optional<QString> {
            // A 409 with a message shows that message; a 500, or an error that is no APIError,
            // leaves nullopt and ends in the fixed line.
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            if (!http || http->statusCode < 400 || http->statusCode > 499)
                return std::nullopt;
            return http->message;
        },
        std::nullopt);
    return serverMessage ? *serverMessage : QStringLiteral("That didn't go through. Try again.");
}

void postAssetProposalDidChange(OptionalRef<ThreadService> threads, NotificationBus &bus, const AssetProposal &proposal,
    const std::optional<QString> &extraAssetId)
{
    if (threads)
        threads->requestMessagesRefresh(proposal.wyrleId, proposal.threadId);
    postAssetLibraryShouldRefresh(bus, proposal.wyrleId);
    // The current asset is always first in the list; a replaced one can only follow it.
    QStringList assetIds{proposal.currentAssetId};
    if (extraAssetId)
        assetIds.append(*extraAssetId);
    bus.post(AssetProposalDidChange{.assetIds = assetIds});
}

void postAssetProposalDeleted(OptionalRef<ThreadService> threads, NotificationBus &bus,
    const std::optional<QString> &threadId, const std::optional<QString> &wyrleId, const QString &assetId)
{
    // The wyrle id is passed on even when it is none, since the thread id alone decides this
    // refresh.
    if (threadId && threads)
        threads->requestMessagesRefresh(wyrleId, *threadId);
    if (wyrleId)
        postAssetLibraryShouldRefresh(bus, *wyrleId);
    bus.post(AssetProposalDidChange{.assetIds = {assetId}});
}

} // namespace quorell
