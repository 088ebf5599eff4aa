/*
 * Tests a fan-out reply field by field against the status sets published by its record types, and
 * refuses it as a whole when one part is unknown or contradicts another.
 */
#include "services/assets/fanout/AssetFanoutReplyCheck.h"

#include "api/assets/AssetFanoutRecords.h"

#include <algorithm>

namespace quorell {

namespace {

bool sourceReviewMatchesStatus(const AssetsAPI::FanoutResponse &response)
{
    if (response.sourceStatus == QLatin1StringView("approved"))
        return response.sourceReviewed;
    if (response.sourceStatus == QLatin1StringView("proposed"))
        return !response.sourceReviewed;
    // Any other source status fails the whole reply, whatever sourceReviewed says.
    return false;
}

} // namespace

bool isRecognizedFanoutState(const AssetsAPI::FanoutResponse &response)
{
    const QSet<QString> &childStatuses = AssetsAPI::FanoutChild::knownStatuses();
    // The test for an empty list has to be explicit, since std::all_of is true for an empty range.
    return sourceReviewMatchesStatus(response) && AssetsAPI::FanoutResponse::knownStatuses().contains(response.status)
        && !response.children.isEmpty()
        && std::all_of(response.children.cbegin(), response.children.cend(),
            [&childStatuses](const AssetsAPI::FanoutChild &child) { return childStatuses.contains(child.status); });
}

} // namespace quorell
