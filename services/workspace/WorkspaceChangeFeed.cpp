/*
 * Turns a bootstrap reply into a change-feed position, or into none when the reply is incomplete.
 */
#include "services/workspace/WorkspaceChangeFeed.h"

#include "api/bootstrap/WorkspaceBootstrapAPI.h"

namespace quorell {

std::optional<WorkspaceChangeFeed> WorkspaceChangeFeed::fromBootstrap(const WorkspaceBootstrapAPI::Response &reply,
    const QString &firebaseUserID, qint64 serial)
{
    // Tests presence, not value: a reply whose enabled flag is false still gives a position.
    if (!reply.changesCursor || !reply.epoch || !reply.changesEnabled)
        return std::nullopt;
    return WorkspaceChangeFeed{.firebaseUserID = firebaseUserID,
        .cursor = *reply.changesCursor,
        .epoch = *reply.epoch,
        .enabled = *reply.changesEnabled,
        .serial = serial};
}

} // namespace quorell
