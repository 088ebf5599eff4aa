/*
 * Lets a connected-app test decide what the backend answers and when, then read what came of it. A
 * test builds account JSON, scripts it as a reply or takes a gate for the next list request,
 * starts the work, and releases the gate to let that work finish. A gate has to be taken before
 * the request it should hold is sent. The services share one bus, one app state and one analytics
 * recorder, so effects of one model can be seen through any of them.
 */
#pragma once

#include "base/notify/NotificationBus.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

#include <memory>

namespace quorell::test {

// The connected-app screens' services over the real API client and the fake
// backend on loopback: replies the test scripts or holds and releases in any
// order, the app state, recorded analytics and announcements, and the
// pages the browser was asked to open.
class ConnectedAppsFixture : public ClientServicesFixture
{
protected:
    static QJsonObject connectedAccount(const char *id, const char *provider, const char *status = "connected",
        const QJsonObject &extra = {})
    {
        QJsonObject account{{QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("provider"), QString::fromLatin1(provider)},
            {QStringLiteral("display_name"), QStringLiteral("Demo ") + QString::fromLatin1(provider)},
            {QStringLiteral("status"), QString::fromLatin1(status)}, {QStringLiteral("scopes"), QJsonArray{}}};
        // Inserted last, so an extra key that is already set replaces the default: {"status":
        // "signed_out"} here wins over the status argument.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            account.insert(it.key(), it.value());
        return account;
    }

    static fake::Reply accountList(const QJsonArray &accounts) { return fake::Reply::json(accounts); }

    // Holds the next account list request.
    std::shared_ptr<fake::Gate> holdList() { return backend.on("GET", "/api/v1/connected-apps").hold(); }

    // A failed ASSERT_TRUE leaves only this helper: the gate stays held and the calling test runs
    // on. The macro also needs the function to return void.
    static void release(const std::shared_ptr<fake::Gate> &gate, fake::Reply reply)
    {
        ASSERT_TRUE(pumpUntil([&gate] { return gate->hasArrived(); }));
        gate->release(std::move(reply));
    }

    ConnectedAppSignInServices signInServices()
    {
        // The openURL callback captures the fixture, so the services must not be used after it is
        // gone.
        return {.accounts = appAccounts(),
            .appState = appState,
            .analytics = analytics.service(),
            .openURL = [this](const QUrl &page) { opened.append(page); }};
    }

    // Members are built in this order and destroyed in reverse. The journeys take the signposter
    // and the run loop, and the app state takes the journeys and the bus, so those must stay
    // declared above their users.
    RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    NotificationBus bus;
    ApplicationActivity activity;
    RecordedSurfaceViews analytics;
    RecordingAnnouncer announcer;
    // There are no drafts in these tests: both id lists are empty, and observe drops its callback,
    // so draft changes are never reported.
    AppState appState{AppState::Dependencies{
        .journeys = journeys,
        .notifications = bus,
        .drafts = {
            .serverDraftThreadIds = [] { return QSet<QString>(); },
            .returnedDraftThreadIds = [] { return QList<QString>(); },
            .observe = [](const QObject *, std::function<void()>) {},
        },
        .defaults = defaults,
    }};
    QList<QUrl> opened;
};

} // namespace quorell::test
