#pragma once

#include "platform/analytics/AnalyticsValue.h"

namespace quorell {

// The product-analytics client: takes events as they are given. It is never
// given a user id, so events carry no account identity. Main thread only.
class AnalyticsClient
{
public:
    virtual ~AnalyticsClient() = default;

    virtual void logEvent(const QString &name, const AnalyticsParameters &parameters) = 0;
    // Forgets any user id a client might keep from an earlier run; start-up
    // calls it once.
    virtual void clearUserId() = 0;
};

} // namespace quorell
