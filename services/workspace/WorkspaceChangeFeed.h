#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace WorkspaceBootstrapAPI {
struct Response;
}

// The change-feed position an applied bootstrap reported, for the account it
// was fetched for. serial is the store's count of applied bootstraps, so two
// bootstraps never give equal positions even when their replies match.
struct WorkspaceChangeFeed
{
    QString firebaseUserID{};
    qint64 cursor{0};
    QString epoch{};
    bool enabled{false};
    qint64 serial{0};

    // A position only when the reply carries the cursor, the epoch and the
    // enabled flag, all three.
    static std::optional<WorkspaceChangeFeed> fromBootstrap(const WorkspaceBootstrapAPI::Response &reply,
        const QString &firebaseUserID, qint64 serial);

    bool operator==(const WorkspaceChangeFeed &) const = default;
};

} // namespace quorell
