#include "localagent/discovery/DetectedLocalProvider.h"

#include <algorithm>
#include <iterator>

namespace quorell {

std::optional<DetectedLocalProvider> DetectedLocalProvider::preferred(const QString &provider,
    const QList<DetectedLocalProvider> &detections)
{
    QList<DetectedLocalProvider> candidates;
    std::copy_if(detections.cbegin(), detections.cend(), std::back_inserter(candidates),
        [&provider](const DetectedLocalProvider &detection) { return detection.provider == provider; });
    if (candidates.isEmpty())
        return std::nullopt;
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const DetectedLocalProvider &a, const DetectedLocalProvider &b) { return a.port < b.port; });
    const auto keyless = std::find_if(candidates.cbegin(), candidates.cend(),
        [](const DetectedLocalProvider &detection) { return !detection.requiresManualKey; });
    return keyless != candidates.cend() ? *keyless : candidates.first();
}

} // namespace quorell
