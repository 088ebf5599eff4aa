#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// What the main content asks of services that are not built yet, and what
// stands for each meanwhile: each does nothing and says so in the log.
struct PendingShellServices
{
    // The asset endpoints: no asset is found, so an asset link opens nothing.
    static QCoro::Task<std::optional<QString>> fetchAsset(QString assetId, CancellationToken token);
    // The memory pages model: nothing is kept, nothing loads.
    static void invalidateMemoryPages(const std::optional<QString> &wyrleId);
    static QCoro::Task<void> loadMemoryPages(std::optional<QString> wyrleId, CancellationToken token);
};

} // namespace quorell
