#pragma once

#include "platform/analytics/AnalyticsValue.h"

#include <exception>
#include <optional>

namespace quorell {

// What the sign-in screens send through the analytics service; view models
// take it so that tests can give them a recording one.
class AuthFlowAnalyticsTracking
{
public:
    virtual ~AuthFlowAnalyticsTracking() = default;

    // A plain event; text values longer than 100 characters are cut.
    virtual void track(const QString &name, const AnalyticsParameters &parameters) = 0;
    virtual void trackAuthError(const QString &method, const std::exception_ptr &error) = 0;
    virtual void trackError(const QString &errorType, const std::exception_ptr &error,
        const std::optional<QString> &context) = 0;
    virtual void trackScreenView(const QString &screenName, const std::optional<QString> &screenClass) = 0;
};

// What the AI-connection list and form send outside their setup attempts.
class ProviderKeysAnalyticsTracking
{
public:
    virtual ~ProviderKeysAnalyticsTracking() = default;

    virtual void logEvent(const QString &name, const AnalyticsParameters &parameters, bool includeSessionId) = 0;
    virtual void trackError(const QString &errorType, const std::exception_ptr &error,
        const std::optional<QString> &context) = 0;
    virtual void trackProviderHealthCheck(const QString &provider, bool succeeded) = 0;
};

// The form sends the same three as the list.
using ProviderKeyFormAnalyticsTracking = ProviderKeysAnalyticsTracking;

} // namespace quorell
