/*
 * Provides a connected-apps manager whose calls stay pending until a test answers them, two
 * ready-made errors, and a fixture that builds the model on top. Each override turns its arguments
 * into a short text and queues the call, so a test can check what was sent and then choose the
 * order of the replies.
 */
#pragma once

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "services/wyrles/WyrleConnectedAppsManaging.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {

// Every call waits for the test, which answers, fails or cancels it in any
// order. Calls read "<what> <args>"; a save also shows its body.
class DeferredConnectionsManager final : public WyrleConnectedAppsManaging
{
public:
    QCoro::Task<WyrleConnectedApps> connectedApps(QString wyrleId, CancellationToken token) override
    {
        return appLoads.take(wyrleId, std::move(token));
    }
    QCoro::Task<WyrleProviderAccounts> providerAccounts(QString wyrleId, CancellationToken token) override
    {
        return accountLoads.take(wyrleId, std::move(token));
    }
    // Adding and removing share one queue, so an index gives the order across both; the words on
    // and off tell them apart.
    QCoro::Task<void> addProviderAccount(QString wyrleId, QString accountId, CancellationToken token) override
    {
        return accountChanges.take(QStringLiteral("on %1 %2").arg(wyrleId, accountId), std::move(token));
    }
    QCoro::Task<void> removeProviderAccount(QString wyrleId, QString accountId, CancellationToken token) override
    {
        return accountChanges.take(QStringLiteral("off %1 %2").arg(wyrleId, accountId), std::move(token));
    }
    QCoro::Task<void> saveApp(QString wyrleId, QString provider, WyrleAppChoice choice,
        CancellationToken token) override
    {
        // QJsonObject keeps its keys sorted, so the compact text is the same on every run and
        // tests can compare it as a string.
        const QString body = QString::fromUtf8(QJsonDocument(choice.toJson()).toJson(QJsonDocument::Compact));
        // The arg() overload with several values fills the places in one pass, so a percent sign
        // inside the body is not taken for another place.
        return appChanges.take(QStringLiteral("save %1 %2 %3").arg(wyrleId, provider, body), std::move(token));
    }
    QCoro::Task<void> removeApp(QString wyrleId, QString provider, CancellationToken token) override
    {
        return appChanges.take(QStringLiteral("remove %1 %2").arg(wyrleId, provider), std::move(token));
    }

    DeferredCalls<WyrleConnectedApps> appLoads;
    DeferredCalls<WyrleProviderAccounts> accountLoads;
    DeferredCalls<void> accountChanges;
    DeferredCalls<void> appChanges;
};

// Builds an HTTP error with the given status and no message, ready to pass to a pending reply.
inline std::exception_ptr connectionsFailure(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

inline std::exception_ptr connectionsCancellation()
{
    return std::make_exception_ptr(Cancelled());
}

// The model of wyrle "w1" over the deferred manager, with the analytics
// events recorded.
class WyrleConnectedAppsFixture : public ::testing::Test
{
protected:
    // The model is built from the manager and the analytics, so both must be declared before it.
    // That order also destroys the model first.
    DeferredConnectionsManager manager;
    RecordedSurfaceViews analytics;
    WyrleConnectedAppsModel model{QStringLiteral("w1"), {.manager = manager, .analytics = analytics.service()}};
};

} // namespace quorell::test
