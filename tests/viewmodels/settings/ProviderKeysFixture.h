/*
 * Builds the provider keys list over fake services that a test answers by hand. Each account call
 * is turned into a short text and parked in a DeferredCalls queue for its result type, so a test
 * can check what was asked and then decide when and how it ends. The fixture owns the fakes, the
 * clock and the model, and passes them in through the model's Dependencies. Tests change the
 * fakes' state and can call remake for a fresh model over the same fakes.
 */
#pragma once

#include "api/client/APIError.h"
#include "services/provideraccounts/ProviderAccountManaging.h"
#include "tests/support/FakeClock.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/connections/WyrleConnectedAppsFixture.h"
#include "tests/viewmodels/settings/RecordedSetupAnalytics.h"
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// Every call waits for the test. Calls read "list", "<id> <configuration>
// force=<0|1> bypass=<0|1>", "mac <agent|any>" and "<id> as <user|whoever>".
class DeferredProviderAccounts final : public ProviderAccountManaging
{
public:
    QCoro::Task<QList<ProviderAccount>> listAccounts(CancellationToken token) override
    {
        return lists.take(QStringLiteral("list"), std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::HealthCheckResult> checkHealth(QString accountId, QString configuration,
        bool forceRefresh, bool bypassCache, CancellationToken token) override
    {
        // The two strings fill %1 and %2 together, then each number fills the lowest marker left.
        // The casts print the flags as digits, giving for example "pa-1 cfg force=1 bypass=0".
        return checks.take(QStringLiteral("%1 %2 force=%3 bypass=%4")
                               .arg(accountId, configuration)
                               .arg(int(forceRefresh))
                               .arg(int(bypassCache)),
            std::move(token));
    }
    QCoro::Task<bool> isMacConnected(std::optional<QString> agentId, CancellationToken token) override
    {
        return macs.take(QStringLiteral("mac ") + agentId.value_or(QStringLiteral("any")), std::move(token));
    }
    QCoro::Task<void> deleteAccount(QString id, std::optional<QString> expectedIdentityUserId,
        CancellationToken token) override
    {
        // A delete without an expected user reads "pa-1 as whoever", so a test can tell it from
        // one tied to a user, "pa-1 as uid-1".
        return deletes.take(id + QStringLiteral(" as ") + expectedIdentityUserId.value_or(QStringLiteral("whoever")),
            std::move(token));
    }

    DeferredCalls<QList<ProviderAccount>> lists;
    DeferredCalls<ProviderAccountsAPI::HealthCheckResult> checks;
    DeferredCalls<bool> macs;
    DeferredCalls<void> deletes;
};

inline std::exception_ptr providerKeysHttpFailure(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// The list over deferred services, with the real analytics service over a
// recording client on the test's clock; results show for 2 seconds.
class ProviderKeysFixture : public ::testing::Test
{
protected:
    ProviderKeysFixture() { remake(); }

    void remake()
    {
        // The old model is destroyed first. Assignment alone would build the new one while the old
        // was still alive over the same fakes.
        model.reset();
        model = std::make_unique<ProviderKeysViewModel>(
            ProviderKeysViewModel::Dependencies{
                .accounts = accounts,
                .wyrleApps = wyrleApps,
                .analytics = analytics.service(),
                .setupAnalytics = analytics.service(),
                .clock = clock,
                .account = AccountHandle(QStringLiteral("uid-1"), accountLife.token()),
                .hasClaudeAccountBoundHere =
                    [this](const QList<ProviderAccount> &remaining) {
                        // boundHere is read at the time of the call, so a test can change it after
                        // the model is made. An empty list of remaining accounts gives false.
                        for (const ProviderAccount &account : remaining) {
                            if (boundHere.contains(account.id))
                                return true;
                        }
                        return false;
                    },
                .clearRelayWanted = [this] { ++relayClears; },
            },
            std::chrono::seconds(2));
    }

    QList<RecordingAnalyticsClient::Event> sent(const char *name) const { return analytics.sent(name); }

    FakeClock clock;
    RecordedSetupAnalytics analytics{clock};
    DeferredProviderAccounts accounts;
    DeferredConnectionsManager wyrleApps;
    // The session of the account the list is made for.
    CancellationSource accountLife;
    QSet<QString> boundHere;
    int relayClears = 0;
    // Declared last so that it is destroyed first, while the members its callbacks reach through
    // this still exist.
    std::unique_ptr<ProviderKeysViewModel> model;
};

} // namespace quorell::test
