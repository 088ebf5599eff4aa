/*
 * Builds the sheet model with observable surroundings and keeps what comes out of it. SetUp starts
 * an analytics attempt, request() carries that attempt into the model, and services() supplies the
 * coordinator factory, the navigation tickets and the shared services. makeModel() then routes
 * completions and dismiss requests into fields, while openSheet() goes on until a role is
 * selected. Tests script the inherited dependencies before the step that uses them, then read the
 * recorders.
 */
#pragma once

// The cross-wyrle copy sheet's model over a coordinator of scripted
// dependencies, with a real analytics service and readiness store, a
// recording announcer and the completions it hands back.

#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "services/providers/ProviderReadinessStore.h"
#include "tests/services/assets/crosswyrle/AssetCrossWyrleTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

#include <stdexcept>

namespace quorell::test {

class AssetCrossWyrleSheetFixture : public AssetCrossWyrleCoordinatorFixture
{
protected:
    // What one completion callback received, copied so that it can be checked after the model is
    // gone.
    struct Completion
    {
        AssetHandoffNavigationResult result;
        AppState::NotificationNavigation ticket;
    };

    void SetUp() override
    {
        AssetCrossWyrleCoordinatorFixture::SetUp();
        // Started after the base is set up, and its recorded events are cleared at once, so a test
        // sees just the events that follow.
        attempt = analytics.startFeatureAttempt(FeatureAction::assetsSendTo, AnalyticsEntryPoint::inlineContent,
            std::nullopt);
        analyticsClient.clear();
    }

    void TearDown() override
    {
        // The model goes first because its coordinator runs on dependencies the base class
        // provides.
        model.reset();
        AssetCrossWyrleCoordinatorFixture::TearDown();
    }

    // Takes the attempt field as it is at the call. A test that starts a new attempt has to assign
    // it before calling this or openSheet().
    AssetHandoffSheetRequest request() const
    {
        Asset asset;
        asset.id = u8("asset-1");
        asset.wyrleId = u8("wyrle-src");
        asset.title = u8("Launch plan");
        asset.custody = AssetCustody::serverBlind;
        return {.asset = asset,
            .firebaseUserID = u8("uid-1"),
            .mode = AssetHandoffSheetRequest::Mode::anotherWyrle,
            .attempt = attempt};
    }

    AssetCrossWyrleSheetModel::Services services()
    {
        return {
            .makeCoordinator =
                [this] {
                    // Counting here shows whether showing the sheet again reuses its coordinator.
                    // Only a weak reference is kept, so the fixture does not prolong the
                    // coordinator's life.
                    ++coordinatorsMade;
                    auto made = std::make_shared<AssetCrossWyrleHandoffCoordinator>(dependencies());
                    shared = made;
                    return made;
                },
            .analytics = analytics,
            .beginNavigation =
                [this] {
                    // Each ticket gets a new generation: from the starting 40, the first is 41. A
                    // test can raise the counter itself to imitate another navigation.
                    ++navigationGeneration;
                    return AppState::NotificationNavigation{.generation = navigationGeneration, .signInEpoch = 7};
                },
            .announcer = announcer,
            .providerReadiness = readiness,
        };
    }

    void makeModel(AssetHandoffSheetRequest sheetRequest)
    {
        model = std::make_unique<AssetCrossWyrleSheetModel>(std::move(sheetRequest), services(),
            [this](const AssetHandoffNavigationResult &result, const AppState::NotificationNavigation &ticket) {
                completions.append({result, ticket});
            });
        // The model is also the connection's context, so the connection ends with it.
        QObject::connect(model.get(), &AssetCrossWyrleSheetModel::dismissRequested, model.get(),
            [this] { ++dismissals; });
    }

    // Shown for request(), its wyrles loaded and wyrle-b chosen.
    void openSheet()
    {
        // The order matters: appear() starts the load, pumping lets the wyrles arrive, and only
        // then can one be chosen. The roles come later still, hence the wait. A failed ASSERT here
        // returns from this helper alone, and the calling test continues.
        makeModel(request());
        model->appear();
        pumpEvents();
        model->chooseWyrle(u8("wyrle-b"));
        ASSERT_TRUE(pumpUntil([&] { return model->coordinator()->selectedRoleId().has_value(); }));
    }

    // The outcomes of every action_result, in order.
    QStringList results() const
    {
        // Each entry reads "outcome/failure_category", for example "success/none", so one list
        // comparison covers count, order and both values.
        QStringList outcomes;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(u8("action_result")))
            outcomes.append(event[u8("outcome")].toPlainText() + u8("/") + event[u8("failure_category")].toPlainText());
        return outcomes;
    }

    // Members are constructed in declaration order, so the clock, clients, info and activity have
    // to stay above analytics, and the bus above readiness, which are built from them.
    FakeClock clock{QDateTime(QDate(2026, 12, 30), QTime(9, 0), Qt::UTC)};
    FakeInfoDictionary info;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    AnalyticsService analytics{AnalyticsService::Dependencies{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(u8("uid-1")); },
        .info = info,
        .clock = clock,
        .activity = activity,
    }};
    NotificationBus bus;
    // The loader throws, so accounts do not come from a read; a test sets readiness directly
    // through applyAccounts().
    ProviderReadinessStore readiness{{
        .loadAccounts = [](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> {
            throw std::runtime_error("No account reads here.");
        },
        .notifications = bus,
        .clock = clock,
        .accountId = QStringLiteral("uid-1"),
    }};
    RecordingAnnouncer announcer;
    FeatureAttempt attempt;
    quint64 navigationGeneration = 40;
    int coordinatorsMade = 0;
    int dismissals = 0;
    QList<Completion> completions;
    std::weak_ptr<AssetCrossWyrleHandoffCoordinator> shared;
    // Declared last, so it is destroyed before the services it was given, even if TearDown() did
    // not reset it.
    std::unique_ptr<AssetCrossWyrleSheetModel> model;
};

} // namespace quorell::test
