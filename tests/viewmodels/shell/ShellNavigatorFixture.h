#pragma once

#include "viewmodels/shell/ShellNavigator.h"
#include "base/notify/NotificationBus.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "tests/services/place/PlaceStoreFixture.h"
#include "tests/support/RecordingSignposter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <memory>

namespace quorell::test {

inline const QString navW1 = QStringLiteral("w1");
inline const QString navW2 = QStringLiteral("w2");
inline const QString navW3 = QStringLiteral("w3");

inline Thread navThread(const QString &id, const std::optional<QString> &wyrleId,
    const std::optional<QString> &title = std::nullopt)
{
    Thread thread;
    thread.id = id;
    thread.wyrleId = wyrleId;
    thread.title = title;
    return thread;
}

inline WorkspaceTab navTab(const WorkspaceTabType &type)
{
    return *WorkspaceTab::from(type);
}

// Real last visits and a real place store of the signed-in user (against the
// fake backend), a real app state and journeys recorded by their signposts:
// what the shell's navigation of one session stands on.
class ShellSessionFixture : public PlaceStoreFixture
{
protected:
    void SetUp() override
    {
        PlaceStoreFixture::SetUp();
        saves().always(placeEcho);
        visits = std::make_unique<LastVisits>(LastVisits::Dependencies{
            .store = *store,
            .accountId = placeAccount,
            .clock = clock,
            .defaults = defaults,
        });
        appState = std::make_unique<AppState>(AppState::Dependencies{
            .journeys = journeys,
            .notifications = notifications,
            .drafts = {
                .serverDraftThreadIds = [] { return QSet<QString>(); },
                .returnedDraftThreadIds = [] { return QList<QString>(); },
                .observe = [](const QObject *, std::function<void()>) {},
            },
            .defaults = defaults,
            .links = appStateLinks,
        });
    }

    void TearDown() override
    {
        appState.reset();
        visits.reset();
        PlaceStoreFixture::TearDown();
    }

    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus notifications;
    // What the app state's links reach; a fixture fills it before SetUp.
    AppStateLinkDependencies appStateLinks;

    std::unique_ptr<LastVisits> visits;
    std::unique_ptr<AppState> appState;
};

// A navigator over the session, with the callables it is given counted.
class ShellNavigatorFixture : public ShellSessionFixture
{
protected:
    void SetUp() override
    {
        ShellSessionFixture::SetUp();
        navigator = std::make_unique<ShellNavigator>(ShellNavigator::Dependencies{
            .visits = *visits,
            .placeStore = *store,
            .clock = clock,
            .appState = *appState,
            .journeys = journeys,
            .currentSignIn = [this] { return signInEpoch; },
            .destinationChanged = [this] { ++destinationChanges; },
            .discardThreadState = [this](const QString &threadId) { discardedThreads.append(threadId); },
        });
    }

    void TearDown() override
    {
        navigator.reset();
        ShellSessionFixture::TearDown();
    }

    // The store has read the account's place, where w1 was last visited at 50 s.
    void readPlace()
    {
        QJsonObject place = placeReplyJson();
        place.insert(QStringLiteral("wyrles"),
            QJsonArray{QJsonObject{{QStringLiteral("wyrle_id"), navW1},
                {QStringLiteral("last_visit_at"), QStringLiteral("2024-01-01T00:00:50Z")}}});
        reads().once(fake::Reply::json(place));
        ASSERT_TRUE(runTask(store->refresh()));
    }

    // Ids of the "OpenWyrle" intervals begun, and the messages they ended with.
    QStringList openWyrleSignposts() const
    {
        QStringList seen;
        for (const RecordingSignposter::Call &call : signposts.calls()) {
            if (call.name != QStringLiteral("OpenWyrle"))
                continue;
            seen.append(call.kind == RecordingSignposter::Kind::begin ? QStringLiteral("begin")
                                                                      : QStringLiteral("end ") + call.message);
        }
        return seen;
    }

    // The id of the wyrle's open place, none for its overview.
    std::optional<QString> placeIdOf(const QString &wyrleId) const
    {
        const auto entry = navigator->places().constFind(wyrleId);
        return entry == navigator->places().cend() ? std::nullopt : std::optional(entry->id());
    }

    // The wyrle's visit as the visits recorded it in the place.
    std::optional<QDateTime> recordedVisit(const QString &wyrleId) const
    {
        return store->currentState().wyrles.value(wyrleId).lastVisitAt;
    }

    qint64 signInEpoch = 0;
    int destinationChanges = 0;
    QStringList discardedThreads;

    std::unique_ptr<ShellNavigator> navigator;
};

} // namespace quorell::test
