#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "models/navigation/PlaceState.h"
#include "platform/session/ScenePhase.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class Clock;
class PlaceStore;
class UserDefaults;

// Where one account's user is and when they were last in each wyrle and
// thread, written into the place store's state; each arrival answers with
// the previous visit. Until the store has read the account's place nothing
// is merged into it: arrivals wait, changes are collected, and the read is
// retried with back-off; once it has read, the collected changes go in
// first and the registered owners are told so that they can arrive again.
// The account's last opened wyrle is also kept in user defaults. Lives in
// the account's session beside the session's place store, whose read
// callback it takes, so nothing it holds or waits for outlives the
// account. Main thread only.
class LastVisits final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        PlaceStore &store;
        // The identity-service user of the session these visits belong to.
        QString accountId;
        // Wall time for the arrival it repeats itself; waits of the retry loop.
        Clock &clock;
        UserDefaults &defaults;
        // The wait before retry attempt n (from 0) to read the place.
        std::function<std::chrono::milliseconds(int)> retryDelay = retryBackoff;
    };

    struct DeferredArrival
    {
        // The wyrle's previous visit; absent when there was none or when the
        // arrival was deferred.
        std::optional<QDateTime> lastVisit;
    };

    // 2 s doubling per attempt, at most 60 s.
    static std::chrono::milliseconds retryBackoff(int attempt);

    explicit LastVisits(Dependencies dependencies, QObject *parent = nullptr);
    ~LastVisits() override;

    // The user entered wyrleId at `at`. Remembered as the account's last
    // wyrle even when the visit itself has to wait for the read.
    DeferredArrival arriveAtWyrle(const QString &wyrleId, const QDateTime &at);
    // The user opened threadId of wyrleId; its previous visit, if any.
    std::optional<QDateTime> arriveAtThread(const QString &threadId, const QString &wyrleId, const QDateTime &at);
    void leaveThread(const QString &threadId, const QDateTime &at);
    // Repeats the arrival that waited for the read, once the store is ready;
    // nothing otherwise.
    std::optional<DeferredArrival> reArriveAtPresentWyrle(const QDateTime &at);
    // The account's last opened wyrle.
    std::optional<QString> storedLastWyrleId() const;
    // The place store has read the account's place.
    bool isReadyForCurrentAccount() const;
    // handler runs after each read while owner lives; registering an owner
    // again moves it to the end. The handler should hold its owner weakly.
    void registerPlaceReadOwner(QObject *owner, std::function<void()> handler);
    // Leaving the foreground stamps where the user is and sends the place at once.
    void noteScenePhaseChange(ScenePhase oldPhase, ScenePhase newPhase, const QDateTime &at);
    // Sign-out: this device forgets what it kept of accountId's visits and
    // its last wyrle.
    static void forgetOnThisDevice(const QString &accountId, UserDefaults &defaults);

    const std::optional<QString> &presentWyrle() const { return m_presentWyrle; }
    const std::optional<QString> &presentThreadId() const { return m_presentThreadId; }
    const std::optional<QString> &deferredWyrle() const { return m_deferredWyrle; }
    // The retry loop is running.
    bool isRetrying() const;

private:
    struct PlaceReadOwner
    {
        QPointer<QObject> owner;
        std::function<void()> handler;
    };

    void record(const PlaceState &change);
    void flushDeferred();
    void scheduleRetry();
    QCoro::Task<void> retryLoop(CancellationToken token);
    void placeDidRead();
    void stampPresence(const QDateTime &at);
    void cancelRetry();

    Dependencies m_deps;

    std::optional<QString> m_presentWyrle;
    QSet<QString> m_openThreads;
    std::optional<QString> m_presentThreadId;
    std::optional<QString> m_deferredWyrle;
    PlaceState m_deferred;
    std::optional<TaskHandle> m_retryTask;
    QList<PlaceReadOwner> m_placeReadOwners;

    TaskGroup m_tasks;
};

} // namespace quorell
