#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/navigation/PlaceState.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccountSession;
class APIClient;
class BackendUser;
class Clock;
class UserDefaults;

// Where the session's user was, shared with the user's other devices
// through "/me/place". A local change shows at once and goes to the server
// 2 seconds after the last one, in batches of at most 100 wyrle entries and
// 100 thread visits; every reply is merged in, the later stamp winning.
// Wyrle moves made before the account's place was read are held and
// replayed over it; the place that older versions kept in user defaults is
// handed to the server once and removed once the server has it. Failures
// are reported to nobody: what is pending goes out with the next send.
// Each account's session makes one, so the next account starts with an
// empty place and a reply that lands after the session ended changes
// nothing. Main thread only.
class PlaceStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList wyrleOrder READ wyrleOrder)

public:
    struct Dependencies
    {
        const AccountSession &session;
        // Read at each use: the id arrives with the user record, after the
        // session started.
        const BackendUser &backendUser;
        APIClient &api;
        Clock &clock;
        // Where older versions kept the place on this device.
        UserDefaults &defaults;
    };

    // The pause after the last local change before it is sent.
    static constexpr std::chrono::milliseconds flushDelay{2000};

    explicit PlaceStore(Dependencies dependencies, QObject *parent = nullptr);
    // Ends the store's tasks; their results are dropped.
    ~PlaceStore() override;

    // The effective order for display: the place's order with the held
    // moves applied. Changes only when the order really changes.
    const QStringList &wyrleOrder() const { return m_wyrleOrder; }
    // The account's place has been read (by a load or a save's reply).
    bool hasRead() const { return m_hasRead; }
    // The place as this device knows it, read or not.
    const PlaceState &currentState() const { return m_state; }
    // Something is pending or being sent: the quit path waits for flush then.
    bool hasUnsentChanges() const;
    // The refresh in flight, for those who wait for it before their own.
    std::optional<TaskHandle> refreshTask() const;

    // Reads the account's place, joining a refresh in flight; while changes
    // are pending it sends them instead, and their reply is the read. True
    // when the place is now read.
    QCoro::Task<bool> refresh();
    // Sends what is pending now, without the pause; returns once that send
    // (and any already in flight) has ended. The token ends only this wait:
    // the send goes on.
    QCoro::Task<void> flush(CancellationToken token = {});

    // Applies a local change and schedules its sending; an empty one is ignored.
    void record(const PlaceState &change);
    void recordWyrleOrder(const QStringList &ids, const QDateTime &at);
    void recordActivitySeen(const QString &signature, const QDateTime &at);
    // The user dropped wyrleId at index of wyrles, the list as shown (sorted
    // by wyrleOrder). Before the account's place is read the move is held.
    void moveWyrle(const QString &wyrleId, qsizetype index, const QList<Wyrle> &wyrles);
    // Runs action once the server has acknowledged everything pending (now,
    // when nothing is pending or in flight); a later action under the same
    // key replaces it. Dropped, unrun, when the session ends first.
    void runAfterAcknowledgement(const QString &key, std::function<void()> action);

    // Run after every completed read; one owner at a time.
    void setDidRead(std::function<void()> didRead) { m_didRead = std::move(didRead); }

    enum class Field { wyrleOrder };

Q_SIGNALS:
    void changed(PlaceStore::Field field);

private:
    struct HeldMove
    {
        QString wyrleId;
        qsizetype index = 0;
        QList<Wyrle> wyrles;
    };
    struct RefreshFlight
    {
        TaskHandle task;
        // Written by the task before it ends.
        std::shared_ptr<bool> succeeded;
    };

    // State (PlaceStore.cpp).
    void publish(PlaceState state);
    // A change whose only field is the wyrle order.
    static PlaceState orderChange(const QStringList &ids, const QDateTime &at);
    QStringList replayHeldMoves(QStringList ids) const;
    void restartDebounce();
    void cancelDebounce();

    // Sync (PlaceSync.cpp).
    void startRefresh();
    QCoro::Task<bool> refreshBody(CancellationToken token);
    QCoro::Task<void> send(CancellationToken token);
    TaskHandle startSendLoop();
    QCoro::Task<void> sendLoop(CancellationToken token);
    void completeRead();
    void adoptDeviceKept();
    void runAcknowledged();
    QCoro::Task<PlaceState> load(CancellationToken token);
    QCoro::Task<PlaceState> save(PlaceState change, CancellationToken token);

    FieldNotifier<PlaceStore, Field> m_notifier{*this, &PlaceStore::changed};
    Dependencies m_deps;

    QStringList m_wyrleOrder;
    PlaceState m_state;
    bool m_hasRead = false;
    std::function<void()> m_didRead;
    PlaceState m_pending;
    std::optional<TaskHandle> m_flushTask;
    bool m_hasAdoptedDeviceKept = false;
    QList<HeldMove> m_heldMoves;
    std::optional<TaskHandle> m_sendTask;
    QHash<QString, std::function<void()>> m_afterAcknowledgement;
    std::optional<RefreshFlight> m_refresh;

    TaskGroup m_tasks;
};

} // namespace quorell
