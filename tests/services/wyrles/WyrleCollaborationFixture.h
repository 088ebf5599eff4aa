/*
 * Builds the services the collaboration tests act on, from the bottom up: analytics and the wyrle
 * service first, then the collaboration service, which is handed both. All of them share the
 * fixture's clock, so a test ages cached lists by advancing it. TearDown takes them apart in the
 * opposite order, before the base fixture ends what they were built on.
 */
#pragma once

// The collaboration service over the fake backend, with a real wyrle service
// over the signed-in store and analytics over a recording client.

#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/wyrles/WyrleCollaborationService.h"
#include "services/wyrles/WyrleService.h"
#include "tests/services/workspace/SignedInStoreFixture.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"

#include <memory>

namespace quorell::test {

class WyrleCollaborationFixture : public SignedInStoreFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: the client, the store and the account session used below are the base
        // fixture's, and the session is dereferenced at once.
        SignedInStoreFixture::SetUp();
        // The account is looked up through signedIn at each call, so a test that changes signedIn
        // changes it for analytics as well.
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = analyticsClient,
            .crashReports = crashReports,
            .currentAccount = [this] { return signedIn; },
            .info = info,
            .clock = clock,
        });
        wyrles = std::make_unique<WyrleService>(WyrleService::Dependencies{.api = *client,
            .store = signedInStore,
            .clock = clock,
            .session = *account.session()});
        collaboration = std::make_unique<WyrleCollaborationService>(WyrleCollaborationService::Dependencies{
            .api = *client,
            .wyrles = *wyrles,
            .analytics = *analytics,
            .notifications = notifications,
            .clock = clock,
            .session = *account.session(),
        });
    }

    void TearDown() override
    {
        // The collaboration service goes first because it was given the other two.
        collaboration.reset();
        wyrles.reset();
        analytics.reset();
        SignedInStoreFixture::TearDown();
    }

    // The recording clients and the bus are declared before the services, so they are destroyed
    // after them.
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    NotificationBus notifications;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<WyrleService> wyrles;
    std::unique_ptr<WyrleCollaborationService> collaboration;
};

} // namespace quorell::test
