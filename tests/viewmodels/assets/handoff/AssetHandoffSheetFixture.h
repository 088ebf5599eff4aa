/*
 * Builds the one-agent form's model and records everything it sends outwards: completions, opened
 * links, announcements and analytics. A test scripts the replies inherited from the coordinator
 * fixture, creates the model with makeModel() or shownAndLoaded(), acts on it and then reads the
 * records. The coordinator is moved out of the base fixture into shared ownership, because the
 * model takes it as a shared pointer. The model has to be gone before the coordinator, and both
 * before the base is torn down.
 */
#pragma once

// The one-agent form's model over the real hand-off coordinator, whose
// backend the test scripts (replies at once or held), with the real
// readiness store and analytics service and a recording announcer.

#include "base/json/Document.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/ProviderAccount.h"
#include "services/providers/ProviderReadinessStore.h"
#include "tests/services/assets/handoff/AssetHandoffCoordinatorFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/settings/RecordedSetupAnalytics.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <memory>
#include <stdexcept>

namespace quorell::test {

class AssetHandoffSheetFixture : public AssetHandoffCoordinatorFixture
{
protected:
    // One call of the completion callback, with the navigation ticket that came with the result.
    struct Completed
    {
        AssetHandoffNavigationResult result;
        AppState::NotificationNavigation navigation;
    };

    void SetUp() override
    {
        AssetHandoffCoordinatorFixture::SetUp();
        // Releasing leaves the base fixture's own pointer empty, so tests reach the coordinator
        // through "shared" from here on.
        shared = std::shared_ptr<AssetHandoffCoordinator>(coordinator.release());
    }

    void TearDown() override
    {
        // Reverse order of creation: the model, its coordinator, then what the base provides to
        // the coordinator.
        model.reset();
        shared.reset();
        AssetHandoffCoordinatorFixture::TearDown();
    }

    Asset sourceAsset(std::optional<QString> ofWyrle) const
    {
        Asset a;
        a.id = asset;
        a.wyrleId = std::move(ofWyrle);
        a.threadId = threadA;
        a.title = QStringLiteral("Launch plan");
        a.type = AssetType{QStringLiteral("design_mockup")};
        a.status = AssetStatus::approved;
        return a;
    }

    AssetHandoffSheetRequest request(std::optional<QString> ofWyrle) const
    {
        return {.asset = sourceAsset(std::move(ofWyrle)),
            .firebaseUserID = QStringLiteral("uid-1"),
            .mode = AssetHandoffSheetRequest::Mode::agent,
            .attempt = attempt};
    }

    AssetHandoffSheetModel::Services services()
    {
        return {
            .analytics = analytics.service(),
            .announcer = announcer,
            .readiness = readiness,
            .beginNavigation =
                [this] {
                    // Each ticket gets a new generation, starting at 1, so a test can tell which
                    // navigation a completion carries.
                    ++navigationGeneration;
                    return AppState::NotificationNavigation{.generation = navigationGeneration, .signInEpoch = 7};
                },
            .openDeepLink = [this](const QUrl &url) { openedLinks.append(url); },
        };
    }

    AssetHandoffSheetModel::Completion completion()
    {
        return [this](const AssetHandoffNavigationResult &result, const AppState::NotificationNavigation &navigation) {
            completions.append({result, navigation});
            // True only if the callback ran before the model's completed signal, which sets
            // "dismissed". Each completion overwrites it.
            completedBeforeDismiss = !dismissed;
        };
    }

    void makeModel(std::optional<QString> ofWyrle)
    {
        model = std::make_unique<AssetHandoffSheetModel>(services(), shared, request(std::move(ofWyrle)), completion());
        QObject::connect(model.get(), &AssetHandoffSheetModel::completed, [this] { dismissed = true; });
    }

    // The model shown over a wyrle of two agents and two threads, loaded.
    void shownAndLoaded()
    {
        makeModel(wyrle);
        // The replies are in place before the form is shown, so its load is answered during the
        // pump. They are cleared afterwards, so that a later load is held until the test answers
        // it.
        roles.value = QList<Role>{role(roleA), role(roleB)};
        threads.value = QList<Thread>{discussion(threadA), discussion(threadB)};
        model->shown();
        pumpEvents();
        roles.value.reset();
        threads.value.reset();
    }

    void blockSends(bool blocked)
    {
        // With no account at all nothing can chat, so sending is blocked. One healthy account with
        // the chat scope frees it again.
        if (blocked) {
            readiness.applyAccounts({}, true);
            return;
        }
        const QJsonObject ready{{QStringLiteral("id"), QStringLiteral("acct")},
            {QStringLiteral("provider"), QStringLiteral("openai")},
            {QStringLiteral("display_name"), QStringLiteral("acct")},
            {QStringLiteral("status"), QStringLiteral("healthy")},
            {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}}, {QStringLiteral("needs_key"), false}};
        readiness.applyAccounts({json::decode<ProviderAccount>(QJsonDocument(ready).toJson())}, true);
    }

    // Each result of the attempt as "outcome/category".
    QStringList attemptResults() const
    {
        QStringList results;
        // Takes every recorded result and does not filter by attempt, so a second attempt in the
        // same test would be listed too.
        for (const RecordingAnalyticsClient::Event &event : analytics.sent("action_result"))
            results.append(event.parameters.value(QStringLiteral("outcome")).toPlainText() + u'/'
                + event.parameters.value(QStringLiteral("failure_category")).toPlainText());
        return results;
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    RecordedSetupAnalytics analytics{clock};
    // Started while the fixture is constructed, so it must stay below the analytics, which in turn
    // need the clock above them.
    const FeatureAttempt attempt =
        analytics.service().startFeatureAttempt(FeatureAction::assetsSendTo, AnalyticsEntryPoint::inlineContent, {});
    NotificationBus bus;
    ProviderReadinessStore readiness{{
        .loadAccounts = [](bool) -> QCoro::Task<ProviderReadinessStore::AccountRead> {
            // With no co_await or co_return in it, the lambda is a plain function: it throws at
            // the call itself, not when a task is awaited. Tests set the accounts through
            // blockSends().
            throw std::runtime_error("No reads in this test.");
        },
        .notifications = bus,
        .clock = clock,
        .accountId = QStringLiteral("uid-1"),
    }};
    RecordingAnnouncer announcer;
    quint64 navigationGeneration = 0;
    QList<QUrl> openedLinks;
    QList<Completed> completions;
    bool dismissed = false;
    bool completedBeforeDismiss = false;
    std::shared_ptr<AssetHandoffCoordinator> shared;
    std::unique_ptr<AssetHandoffSheetModel> model;
};

} // namespace quorell::test
