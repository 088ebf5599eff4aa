#include "services/assets/AssetProposalChange.h"

#include "api/client/APIError.h"
#include "base/notify/NotificationBus.h"
#include "services/assets/AssetLibraryNotifications.h"
#include "services/assets/AssetProposalDidChange.h"
#include "services/threads/ThreadService.h"

namespace quorell {

QString proposalErrorText(const std::exception_ptr &error)
{
    const std::optional<QString> serverMessage = readError<std::optional<QString>>(
        error,
        [](const Error &e) -> std::optional<QString> {
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            if (!http || http->statusCode < 400 || http->statusCode > 499)
                return std::nullopt;
            return http->message;
        },
        std::nullopt);
    return serverMessage ? *serverMessage : QStringLiteral("That didn't go through. Try again.");
}

void announceAssetProposalChange(ThreadService &threads, NotificationBus &bus, const std::optional<QString> &threadId,
    const std::optional<QString> &wyrleId, const QString &assetId)
{
    if (threadId)
        threads.requestMessagesRefresh(wyrleId, *threadId);
    if (wyrleId)
        postAssetLibraryShouldRefresh(bus, *wyrleId);
    bus.post(AssetProposalDidChange{.assetIds = {assetId}});
}

} // namespace quorell
